// TextLayerOrder.h — lifts the text on its object above the board's sprites and the floating
// score texts (they use 9998; the star zoom 10001 stays above it).
//
// Contract:
//   - At creation (and on Apply) the world text (UI::TextMesh) or canvas text (UI::Text) on the
//     same object gets sorting order SortingOrder. An object without a text is logged.
#pragma once

#include "GameCore/SortingOrders.h"
#include "core/Engine.h"

class TextLayerOrder : public Engine::Component {
public:
    static constexpr int SortingOrder = GameCore::SortingOrders::TopText;
    // Sets the order on the object's text.
    void Apply();

protected:
    void Awake() override { Apply(); }
};
