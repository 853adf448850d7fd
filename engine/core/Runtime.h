// Runtime.h — one running engine: the scene's objects, the clock, routines, the physics world,
// input and audio, and the frame function that runs them in order (documented in core/Engine.h).
//
// Contract:
//   - A host (or a test) creates one Runtime, loads a first scene, then calls Frame() once per
//     frame after filling Input() for that frame. Only one Runtime exists at a time; the static
//     facades (Time, Input, Physics2D, SceneManager, Find, Instantiate...) act on it.
//   - Frame() never throws because of game code: exceptions from callbacks and routines are caught
//     per call, logged with the object's name and counted (CallbackErrors()).
//   - Destroying the Runtime destroys every object (OnDisable, OnDestroy) and its physics world.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/Scene.h"
#include "io/Audio.h"
#include "io/Input.h"
#include "physics/PhysicsWorld.h"
#include "platform/Vec.h"
#include "render/Render.h"

namespace Engine {

// How a Runtime is set up.
struct RuntimeOptions {
    Vec2 viewSize{540, 960};       // view pixels (the window host updates it on resize)
    bool deviceAudio = false;      // open the audio device (else the silent mixer)
    std::optional<uint64_t> seed;  // seeds the shared random source when given
};

// One running engine. Not copyable.
class Runtime {
public:
    // Sets up an empty engine and makes it the current one. Throws std::logic_error when another
    // Runtime exists.
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The current Runtime; throws std::logic_error when there is none.
    static Runtime& Current();
    // The current Runtime or nullptr.
    static Runtime* CurrentOrNull();

    // Replaces the running scene with the named one right now (between frames: hosts, tests).
    // Throws std::invalid_argument for an unknown name and std::logic_error when called from
    // inside Frame() (a component or routine: use SceneManager::LoadScene).
    void LoadSceneNow(std::string_view name);
    // Runs one frame of realDelta seconds: fixed steps, updates, routines, animation, late
    // updates, the render pass into renderer when given, then destructions and a scene switch.
    void Frame(float realDelta, Render::Renderer* renderer = nullptr);
    // Runs only the render pass into renderer: a picture of the current state (hosts use it when a
    // run ends before the frame whose picture was asked for). The first pass of a newly loaded
    // scene asks the renderer to hold it until its images are baked (Renderer::HoldUntilReady, for
    // at most SceneWarmUpFrames frames); only a renderer given a warm-up budget does so.
    void RenderPass(Render::Renderer& renderer);
    static constexpr int SceneWarmUpFrames = 20;
    // The frame that builds a new scene then queues what the scene draws as prepared looks and
    // bakes them for at most this long, so that its first drawn frame finds most images cached.
    static constexpr double NewSceneBakeBudget = 0.008;
    // The next render pass is held like a new scene's first: for a layer of new images over the
    // scene (a full-screen advert), whose look is then built over a few short frames instead of
    // one long one.
    void HoldDrawingUntilReady();

    // The input state the host fills before each Frame().
    Io::InputState& Input();
    // The mixer sources play through.
    Io::Mixer& Mixer();
    // The physics world (for diagnostics and benchmarks; game code uses the components).
    Physics::World& PhysicsWorld();
    // The view size in pixels.
    Vec2 ViewSize() const;
    // Sets the view size (window resize).
    void SetViewSize(Vec2 size);
    // Art ahead of its use (Resources::LoadArtAhead): a frame that has taken less than `seconds`
    // once its scene is drawn loads atlases until it has taken that long (a piece at a time, at
    // least one). Hosts that draw every frame set it; 0 (the default) loads art only when asked
    // for.
    void SetArtAheadBudget(double seconds);
    // Frames completed so far.
    uint64_t FrameCount() const;
    // The running scene.
    const Scene& ActiveScene() const;
    // Number of exceptions caught from callbacks and routines so far.
    int CallbackErrors() const;
    // Error lines logged (by any module) since this Runtime was created; it includes every
    // caught exception, each of which is logged as an error.
    uint64_t LoggedErrors() const;
    // The message logged for the last caught exception (empty when none).
    const std::string& LastCallbackError() const;
    // Number of live objects (including those queued for destruction).
    size_t ObjectCount() const;

    struct Impl;  // internal state, defined in core/internal/RuntimeImpl.h
    // Internal state, for the engine's own .cpp files.
    Impl& Internal() { return *_impl; }

private:
    // The frame that built a new scene: its looks, queued as prepared and baked ahead.
    void PrepareNewScene(Render::Renderer& renderer);

    std::unique_ptr<Impl> _impl;
};

}  // namespace Engine
