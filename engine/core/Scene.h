// Scene.h — scenes by name: the registry of scene builders, loading at once or in the background.
//
// Contract:
//   - A scene is a builder function registered under a name (RegisterScene). Loading runs the
//     builder on a fresh scene: every object it creates belongs to that scene; Awake of all of them
//     runs after the builder returns (so components can find each other by name there).
//   - LoadScene(name) switches at the end of the current frame: every object not kept by
//     DontDestroyOnLoad is destroyed (OnDisable, OnDestroy), then the new scene is built.
//   - LoadSceneAsync(name) prepares the switch over a few frames: Progress() rises towards 0.9;
//     with AllowSceneActivation() true (the default) the switch happens at the end of the frame in
//     which loading finished, IsDone() turns true and Progress() becomes 1. With it false the
//     operation waits at 0.9 until it is set. A newer load request replaces an older pending one.
//   - An unknown scene name throws std::invalid_argument naming it (at the request, not later).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Scene;

// Builds a scene's objects.
using SceneBuilder = std::function<void(Scene&)>;

// Registers (or replaces) a scene builder under a name. The one call a program makes per scene.
void RegisterScene(std::string name, SceneBuilder builder);
// True when a scene of that name is registered.
bool IsSceneRegistered(std::string_view name);
// The registered scene names, sorted.
std::vector<std::string> RegisteredScenes();

// The scene being built or running.
class Scene {
public:
    // The scene's name.
    const std::string& Name() const { return _name; }
    // Counts scene loads since the engine started (1 for the first scene).
    int LoadIndex() const { return _loadIndex; }

private:
    friend class Runtime;
    std::string _name;
    int _loadIndex = 0;
};

// A background scene load.
class AsyncOperation {
public:
    // 0..0.9 while loading, 1 once the scene is active.
    float Progress() const { return _progress; }
    // True once the new scene is active.
    bool IsDone() const { return _done; }
    // Whether the scene may switch as soon as loading is finished.
    bool AllowSceneActivation() const { return _allowActivation; }
    // Holds (false) or releases (true) the switch.
    void SetAllowSceneActivation(bool allow) { _allowActivation = allow; }
    // The scene being loaded.
    const std::string& SceneName() const { return _scene; }

private:
    friend class Runtime;
    friend class SceneManager;
    std::string _scene;
    float _progress = 0;
    bool _done = false;
    bool _allowActivation = true;
    bool _cancelled = false;
    int _framesLoaded = 0;
};

// Static access to scene loading in the running engine.
class SceneManager {
public:
    // Frames a background load takes before it can activate.
    static constexpr int AsyncLoadFrames = 4;

    // Switches to the named scene at the end of this frame. Throws std::invalid_argument for an
    // unknown name.
    static void LoadScene(std::string_view name);
    // Starts a background load; see the contract. Throws std::invalid_argument for an unknown name.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    // The running scene.
    static const Scene& ActiveScene();
};

}  // namespace Engine
