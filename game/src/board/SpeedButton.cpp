// SpeedButton.cpp — the fast-forward button and its key.
#include "board/SpeedButton.h"

#include "board/GameControl.h"
#include "ui/BindClick.h"

using namespace Engine;

void SpeedButton::Start() {
    if (!Button) return;
    _label = Button->GetGameObject().GetComponentInChildren<UI::Text>(true);
    UI::BindClick(Button.Get(), *this, &SpeedButton::OnClick);
    // Hidden until Update finds that a speed is offered.
    Show(false);
}

void SpeedButton::Update() {
    GameControl* gc = GameControl::instance.Get();
    if (!gc) return;
    gc->UpdatePlaySpeed();
    // The offer is read after UpdatePlaySpeed, and Space is ignored while no speed is offered.
    if (gc->IsSpeedOffered() && Input::GetKeyDown(Key::Space)) gc->StepPlaySpeed();
    Show(gc->IsSpeedOffered());
    // _shownSpeed starts at 0, so a first speed of 1 writes "x1"; after that the text is set only
    // when the speed changes.
    if (_label && gc->PlaySpeed() != _shownSpeed) {
        _shownSpeed = gc->PlaySpeed();
        _label->SetText(Label(_shownSpeed));
    }
}

void SpeedButton::OnClick() {
    if (GameControl* gc = GameControl::instance.Get()) gc->StepPlaySpeed();
}

void SpeedButton::Show(bool shown) {
    if (!Button) return;
    GameObject& o = Button->GetGameObject();
    if (o.ActiveSelf() != shown) o.SetActive(shown);
}
