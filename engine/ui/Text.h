// Text.h — a UI text label: UTF-8 text laid out in its rectangle with one of nine alignments,
// a font size in canvas units, a colour, line wrapping and an optional best-fit shrink.
//
// Contract:
//   - The text is UTF-8 ("¿", "¡", "ç", "ã" and the rest draw as themselves); "\n" breaks lines.
//   - FontSize() is in canvas units (1/1920 of the view height on a screen canvas), scaled with the
//     object's transform like everything on the canvas.
//   - With Wrap() (the default) long lines wrap at the rectangle's width; text may overflow the
//     rectangle vertically. With best fit on, the size shrinks (down to the minimum) until the
//     text fits the rectangle, and never grows beyond FontSize().
//   - Font names are file stems in the packaged font folder ("DejaVuSans-Bold" by default,
//     "DejaVuSans" also packaged). A missing font is reported by the renderer once and draws nothing.
//   - Drawn in hierarchy order by its canvas (see Graphic.h for sorting overrides).
#pragma once

#include <string>

#include "ui/Graphic.h"
#include "ui/RectMath.h"

namespace Engine::UI {

// The text label component.
class Text : public Graphic {
public:
    // The UTF-8 text.
    const std::string& GetText() const { return _text; }
    // Replaces the text.
    void SetText(std::string text) { _text = std::move(text); }
    // The font file stem.
    const std::string& Font() const { return _font; }
    // Sets the font file stem.
    void SetFont(std::string font) { _font = std::move(font); }
    // Font size (em height) in canvas units.
    float FontSize() const { return _fontSize; }
    // Sets the font size in canvas units.
    void SetFontSize(float size) { _fontSize = size; }
    // Where the text sits in its rectangle.
    TextAnchor Alignment() const { return _alignment; }
    // Sets the alignment.
    void SetAlignment(TextAnchor a) { _alignment = a; }
    // Whether long lines wrap at the rectangle's width.
    bool Wrap() const { return _wrap; }
    // Sets line wrapping.
    void SetWrap(bool wrap) { _wrap = wrap; }
    // Whether the size shrinks to fit the rectangle.
    bool BestFit() const { return _bestFit; }
    // Turns best fit on or off.
    void SetBestFit(bool on) { _bestFit = on; }
    // Smallest size best fit may use (canvas units).
    float BestFitMinSize() const { return _bestFitMin; }
    // Sets the smallest best-fit size.
    void SetBestFitMinSize(float size) { _bestFitMin = size; }
    // The size drawn last frame (canvas units): FontSize(), or smaller under best fit.
    float DrawnFontSize() const { return _drawnSize; }

    void Draw(GraphicDrawContext& ctx) override;

private:
    float FitSize(Render::Renderer& renderer, float pxPerUnit, Vec2 boxUnits);

    std::string _text;
    std::string _font = "DejaVuSans-Bold";
    float _fontSize = 48;
    TextAnchor _alignment = TextAnchor::MiddleCenter;
    bool _wrap = true;
    bool _bestFit = false;
    float _bestFitMin = 10;
    float _drawnSize = 48;

    // Best-fit cache: the inputs of the last fit and its result.
    struct FitKey {
        std::string text, font;
        float size = 0, min = 0, boxW = 0, boxH = 0, pxPerUnit = 0;
        bool wrap = false;
        bool operator==(const FitKey&) const = default;
    };
    FitKey _fitKey;
    float _fitSize = 0;
    bool _fitValid = false;
};

}  // namespace Engine::UI
