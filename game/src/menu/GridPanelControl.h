// GridPanelControl.h — on each stage-select cell: hides the cell's image and button while the
// cell is outside the visible band (world y −4.5 to 4.02) and shows them again when it returns.
//
// Contract: checked every frame; a change happens only on crossing the band's edge (a cell that
// starts outside keeps its built state until it first enters). _enabled starts false.
#pragma once

#include "core/Engine.h"
#include "ui/UIFwd.h"

class GridPanelControl : public Engine::Component {
public:
    static constexpr float BandBottom = -4.5f;
    static constexpr float BandTop = 4.02f;

    // Hides the cell's image and deactivates its button object.
    void SetInactive();
    // True while the cell is shown by the band check.
    bool IsShown() const { return _enabled; }

protected:
    void Awake() override;
    void Update() override;

private:
    bool _enabled = false;
    Engine::Ref<Engine::UI::Image> _image;
    Engine::Ref<Engine::UI::Button> _button;
};
