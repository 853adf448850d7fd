// PieceText.h — a short world-space label with a dark outline: the number on a brick and the
// floating score. Drawn at its object's transform, centred, sorted among the sprites.
//
// Contract:
//   - The text is drawn centred on the object's world position, CharacterSize() world units tall
//     (the em height) times the object's world scale, shrunk when needed so that it is never wider
//     than MaxWidth() (0: no limit). The outline is a dark rim around the glyphs reaching as far as
//     a diagonal offset of OutlineWidth() world units (√2 × that, at least one pixel), baked by the
//     renderer into the cached text image.
//   - Changing the text costs one measurement at the next drawn frame (only when a MaxWidth is set)
//     and one text image; an unchanged label costs one cached text copy per frame.
//   - Submit() only draws; it never changes the object.
#pragma once

#include <string>

#include "core/Engine.h"

// The outlined label component.
class PieceText : public Engine::Renderable {
public:
    // The UTF-8 text.
    const std::string& GetText() const { return _text; }
    // Replaces the text.
    void SetText(std::string text);
    // Em height in world units before the object's scale.
    float CharacterSize() const { return _characterSize; }
    // Sets the em height in world units.
    void SetCharacterSize(float size) { _characterSize = size; }
    // Widest the text may be drawn, world units before the object's scale (0: no limit).
    float MaxWidth() const { return _maxWidth; }
    // Sets the widest drawn width (0: no limit).
    void SetMaxWidth(float width) { _maxWidth = width; }
    // The fill colour.
    Engine::Color GetColor() const { return _color; }
    // Sets the fill colour.
    void SetColor(Engine::Color c) { _color = c; }
    // The outline colour (its alpha is multiplied by the fill alpha).
    Engine::Color OutlineColor() const { return _outlineColor; }
    // Sets the outline colour.
    void SetOutlineColor(Engine::Color c) { _outlineColor = c; }
    // Outline size as a diagonal offset in world units (0: no outline).
    float OutlineWidth() const { return _outlineWidth; }
    // Sets the outline size (diagonal offset) in world units.
    void SetOutlineWidth(float w) { _outlineWidth = w; }
    // The font file stem.
    const std::string& Font() const { return _font; }
    // Sets the font file stem.
    void SetFont(std::string font);
    // Draw order on the world layer (higher on top).
    int SortingOrder() const { return _sortingOrder; }
    // Sets the draw order.
    void SetSortingOrder(int order) { _sortingOrder = order; }

    void Submit(Engine::RenderContext& context) override;

private:
    std::string _text;
    std::string _font = "DejaVuSans-Bold";
    float _characterSize = 0.2f;
    float _maxWidth = 0;
    Engine::Color _color{1, 1, 1, 1};
    Engine::Color _outlineColor{0.05f, 0.06f, 0.16f, 0.9f};
    float _outlineWidth = 0.012f;
    int _sortingOrder = 0;
    float _widthPerEm = -1;  // measured width of the text at a 1-pixel em; < 0: not measured yet
};
