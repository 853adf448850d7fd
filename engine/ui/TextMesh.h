// TextMesh.h — world-space text: a component on an ordinary world object that draws a short
// UTF-8 text at its transform, sized in world units and sorted among the sprites.
//
// Contract:
//   - The text is drawn at the object's world position, turned with its world rotation, CharacterSize()
//     world units tall (the em height) times the object's scale. Anchor() says which point of the
//     text block sits on the position; Alignment() aligns the lines of a multi-line text.
//   - It draws on SortingLayers::World by default, at SortingOrder(), with creation order as the
//     tie-breaker, like a SpriteRenderer (a higher order covers the bricks below it).
//   - Cheap enough for a board full of numbers: no allocation per frame beyond the draw record,
//     and the renderer caches the rendered text (text, font, size and colour are its key), so a
//     label whose text and colour stay the same costs one plain copy per frame.
//   - Animations drive the colour through ColorTarget.
#pragma once

#include <string>

#include "core/Renderable.h"
#include "core/SpriteRenderer.h"
#include "ui/RectMath.h"

namespace Engine::UI {

// The world text component.
class TextMesh : public Renderable, public ColorTarget {
public:
    // Line alignment of a multi-line text.
    enum class LineAlignment { Left, Center, Right };

    // The UTF-8 text.
    const std::string& GetText() const { return _text; }
    // Replaces the text.
    void SetText(std::string text) { _text = std::move(text); }
    // The font file stem ("DejaVuSans-Bold" by default).
    const std::string& Font() const { return _font; }
    // Sets the font file stem.
    void SetFont(std::string font) { _font = std::move(font); }
    // Em height in world units before the object's scale (0.25 by default).
    float CharacterSize() const { return _characterSize; }
    // Sets the em height in world units.
    void SetCharacterSize(float size) { _characterSize = size; }
    // The point of the text block that sits on the object's position.
    TextAnchor Anchor() const { return _anchor; }
    // Sets the anchor point.
    void SetAnchor(TextAnchor a) { _anchor = a; }
    // Line alignment.
    LineAlignment Alignment() const { return _alignment; }
    // Sets the line alignment.
    void SetAlignment(LineAlignment a) { _alignment = a; }
    // The colour with alpha.
    Color GetColor() const override { return _color; }
    // Sets the colour.
    void SetColor(Color c) override { _color = c; }
    // Draw order inside the sorting layer (higher on top).
    int SortingOrder() const { return _sortingOrder; }
    // Sets the draw order.
    void SetSortingOrder(int order) { _sortingOrder = order; }
    // The sorting layer (SortingLayers::World by default).
    int SortingLayer() const { return _sortingLayer; }
    // Sets the sorting layer.
    void SetSortingLayer(int layer) { _sortingLayer = layer; }

    void Submit(RenderContext& context) override;

private:
    std::string _text;
    std::string _font = "DejaVuSans-Bold";
    float _characterSize = 0.25f;
    TextAnchor _anchor = TextAnchor::MiddleCenter;
    LineAlignment _alignment = LineAlignment::Center;
    Color _color{1, 1, 1, 1};
    int _sortingOrder = 0;
    int _sortingLayer = SortingLayers::World;
};

}  // namespace Engine::UI
