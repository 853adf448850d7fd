/*
 * Switches a cell's image and button as its world height crosses a fixed band. Each frame compares
 * the position with the remembered state, so the two parts are touched only on a crossing.
 */
#include "menu/GridPanelControl.h"

#include "ui/UI.h"

using namespace Engine;

void GridPanelControl::Awake() {
    _image = GetComponent<UI::Image>();
    // The search ends at the first child whose subtree holds a button, inactive ones included.
    for (int i = 0; i < GetTransform().ChildCount() && !_button; ++i)
        _button = GetTransform().GetChild(i).GetGameObject().GetComponentInChildren<UI::Button>(true);
}

void GridPanelControl::SetInactive() {
    if (_image) _image->SetEnabled(false);
    if (_button) _button->GetGameObject().SetActive(false);
}

void GridPanelControl::Update() {
    const float y = GetTransform().Position().y;
    const bool inside = y >= BandBottom && y <= BandTop;
    if (inside && !_enabled) {
        _enabled = true;
        if (_button) _button->GetGameObject().SetActive(true);
        if (_image) _image->SetEnabled(true);
    } else if (!inside && _enabled) {
        _enabled = false;
        SetInactive();
    }
}
