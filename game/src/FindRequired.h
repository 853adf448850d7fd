// FindRequired.h — the one lookup of a scene object a component cannot do without.
//
// Contract:
//   - FindRequired<T>(who, name) finds the active scene object `name` and returns it (T =
//     GameObject, the default) or its component T. When the object or the component is missing
//     it logs an error naming `who` (the component, or the component and the callback) and the
//     object, and returns nullptr; the caller skips the step that needs it. An error line makes a
//     headless run exit with status 3, so a scene builder that forgets an object fails its run
//     instead of passing as a good one.
//   - Header-only; game/src and game/scenes both use it (the names come from SceneNames.h).
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "core/Engine.h"
#include "platform/Log.h"

template <class T = Engine::GameObject>
T* FindRequired(std::string_view who, std::string_view name) {
    Engine::GameObject* o = Engine::Find(name);
    if (!o) {
        Engine::LogError(std::string(who) + ": scene object \"" + std::string(name) + "\" is missing");
        return nullptr;
    }
    if constexpr (std::is_same_v<T, Engine::GameObject>) {
        return o;
    } else {
        T* c = o->GetComponent<T>();
        if (!c)
            Engine::LogError(std::string(who) + ": scene object \"" + std::string(name) +
                             "\" lacks the component it needs");
        return c;
    }
}
