// SceneLookup.h — the one way a component finds a scene object it cannot work without.
//
// Contract:
//   - FindRequired<T>(who, name) returns the object named `name` (T = Engine::GameObject) or its
//     component T, inactive objects included as Find includes them. When either is missing it logs
//     an error naming `who`, the object and (for a component) what was looked for, and returns
//     nullptr; the caller skips the step that needs it. An error fails a headless run (exit 3), so
//     a scene builder that lost an object cannot pass as a good scene.
//   - Optional objects are looked up with Engine::Find directly; this is only for required ones.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "core/Engine.h"
#include "platform/Log.h"

template <class T>
T* FindRequired(std::string_view who, const char* name) {
    Engine::GameObject* o = Engine::Find(name);
    if constexpr (std::is_same_v<T, Engine::GameObject>) {
        if (!o) Engine::LogError(std::string(who) + ": scene object \"" + name + "\" is missing");
        return o;
    } else {
        T* c = o ? o->GetComponent<T>() : nullptr;
        if (!c)
            Engine::LogError(std::string(who) + ": scene object \"" + name + "\"" +
                             (o ? " has no component the scene needs" : " is missing"));
        return c;
    }
}
