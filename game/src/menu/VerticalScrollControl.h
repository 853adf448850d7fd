// VerticalScrollControl.h — on each scroll view of the stage select: sizes the content and sets
// the view's starting offset from the player's progress (InitialScrollOffset, StageGrid.h).
//
// Contract: creation (Start, once the view and its content exist) sets the content's height to
// GridHeight (at least the view's height: cells stand on the content's bottom) and puts the view at
// InitialScrollOffset(GridHeight, stages, last won stage), clamped to the view's range. Only the visible
// scroll view's control acts.
#pragma once

#include "core/Engine.h"

namespace Engine::UI {
class RectTransform;
class ScrollView;
}  // namespace Engine::UI

class VerticalScrollControl : public Engine::Component {
public:
    float GridHeight = 0;  // the content's height: all rows of cells and the margins (set by the scene)

    // The offset the view started at (before clamping to its range).
    float StartOffset() const { return _startOffset; }

protected:
    void Start() override;

private:
    Engine::Ref<Engine::UI::RectTransform> _contenRectTransform;
    float _startOffset = 0;
};
