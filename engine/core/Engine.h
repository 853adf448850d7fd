// Engine.h — the engine's main header: include this one to write components and scenes.
//
// ==== HOW TO WRITE A COMPONENT ===============================================================
//
//     #include "core/Engine.h"
//     using namespace Engine;
//
//     class Spinner : public Component {
//     public:
//         float Speed = 90;                                  // set by the scene or the cloner
//     protected:
//         void Awake() override { _sr = GetComponent<SpriteRenderer>(); }  // siblings exist here
//         void Update() override {
//             GetTransform().SetLocalRotation(GetTransform().LocalRotation() + Speed * Time::DeltaTime());
//         }
//         void OnCollisionEnter2D(const Collision2D& c) override {
//             Vec2 n = c.GetContact(0).normal;               // points towards this object
//             ...
//         }
//     private:
//         SpriteRenderer* _sr = nullptr;                     // own sibling: lives as long as we do
//     };
//
//     // A template is a recipe; cloning runs it and Awake before returning:
//     Template SpinnerTemplate{"Spinner", [](GameObject& o) {
//         o.AddComponent<SpriteRenderer>().SetSprite(Resources::Load<Sprite>("Star"));
//         o.AddComponent<Spinner>();
//     }};
//     GameObject& s = Instantiate(SpinnerTemplate, Vec3(0, 1, 0));
//     s.GetComponent<Spinner>()->Speed = 180;              // "clone, then SetData"
//
//     // A scene is a registered builder:
//     RegisterScene("Demo", [](Scene&) { CreateObject("Main Camera").AddComponent<Camera>(); ... });
//
// Rules of thumb:
//   - Keep Ref<T> (not raw pointers) to anything outside your own object across frames.
//   - Timed behaviour is a Routine: co_await WaitForSeconds{0.05f} etc. (core/Routine.h).
//   - Draw only in Renderable::Submit; change state only in the update callbacks.
//
// ==== FRAME ORDER (Runtime::Frame) ===========================================================
//
//   0. The host polls input (SDL events and/or the scripted timeline) into the input state.
//   1. Clock: real delta (capped at Time::MaximumDeltaTime) × time scale = the frame's game time.
//   2. Start of components that have not started yet (enabled, on active objects).
//   3. For each due fixed step (0.02 s of scaled game time, at most 8 per frame; none while the
//      time scale is 0):
//        a. FixedUpdate of every started, enabled component;
//        b. transforms moved by code are pushed to their bodies; the physics step;
//           bodies write their positions back to their transforms;
//        c. contact and trigger callbacks (Enter/Exit) for the step's events, in the world's order;
//        d. routines waiting for the fixed step resume.
//   4. Start of components created during the fixed steps; Update of every started, enabled one.
//   5. Routines: NextFrame, WaitForSeconds, realtime and condition waits that are over resume.
//   6. Animation: every enabled Animator advances by the frame's game time (events fire here).
//   7. LateUpdate of every started, enabled component.
//   8. Render (when the host asks for a picture): every enabled Renderable submits its draws.
//   9. End of frame: delayed destructions that are due are queued; queued objects and components
//      are destroyed (OnDisable, OnDestroy, routines stopped, bodies removed, Ref<T> turn null);
//      background scene loads advance; then a pending scene switch happens (old objects
//      destroyed except DontDestroyOnLoad ones, the new scene built, its Awakes run).
//
// Components created in a frame get Start at the next start point (2 or 4) that follows, so a
// component created during Update starts in the next frame, before its first FixedUpdate.
#pragma once

#include "core/Animator.h"
#include "core/Audio.h"
#include "core/Camera.h"
#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Input.h"
#include "core/Object.h"
#include "core/ParticleBurst.h"
#include "core/Physics2D.h"
#include "core/Renderable.h"
#include "core/Resources.h"
#include "core/Routine.h"
#include "core/Runtime.h"
#include "core/Scene.h"
#include "core/SpriteRenderer.h"
#include "core/Time.h"
#include "platform/Vec.h"
