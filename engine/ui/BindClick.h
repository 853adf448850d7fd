// BindClick.h — binds a button's click to a member function of a component, safely: the handler
// holds a Ref to the component, so a click that arrives after the component is gone does nothing.
//
// Contract:
//   - BindClick(button, component, &C::Handler) adds one listener to the button's OnClick() and
//     returns its handle (for RemoveListener); a null button binds nothing and returns 0.
//   - The handler runs only while the component exists (Ref test at click time); the button may
//     outlive the component (a kept object, a panel on another object) without dangling.
//   - A handler that takes the Button (void (C::*)(Button&)) receives the clicked button.
#pragma once

#include "core/Object.h"
#include "ui/Button.h"

namespace Engine::UI {

// Binds button's click to component.*handler (see the contract).
template <typename C>
ClickEvent::Handle BindClick(Button* button, C& component, void (C::*handler)()) {
    if (!button) return 0;
    Ref<C> self(&component);
    return button->OnClick().AddListener([self, handler] {
        if (C* c = self.Get()) (c->*handler)();
    });
}

// Binds button's click to component.*handler(button).
template <typename C>
ClickEvent::Handle BindClick(Button* button, C& component, void (C::*handler)(Button&)) {
    if (!button) return 0;
    Ref<C> self(&component);
    Ref<Button> clicked(button);
    return button->OnClick().AddListener([self, clicked, handler] {
        C* c = self.Get();
        Button* b = clicked.Get();
        if (c && b) (c->*handler)(*b);
    });
}

// The same for a Ref to the button (empty: nothing bound).
template <typename C, typename H>
ClickEvent::Handle BindClick(const Ref<Button>& button, C& component, H handler) {
    return BindClick(button.Get(), component, handler);
}

}  // namespace Engine::UI
