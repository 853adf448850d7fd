// Animator.h — keyframed animation states on an object, played by name, with events that call
// component methods at set times.
//
// Contract:
//   - An Animator holds named states. A state has a length, a loop flag, tracks and events. A track
//     drives one property of the animator's object or of a child found by path ("" = the object,
//     "Glow" or "Panel/Star" = children by name): position, scale, rotation, colour, alpha, sprite
//     frames, fill amount. Colour, alpha and sprite tracks drive the first ColorTarget/SpriteTarget
//     component of the target (a SpriteRenderer, or a UI graphic); fill drives its FillTarget.
//   - Play(name) starts the state from time 0 (again, when it already plays). Animators advance in
//     the animation phase of the frame by the scaled frame time, so time scale 0 stops them, and a
//     disabled Animator does not advance. A one-shot state holds its last frame at the end.
//   - Events fire once each time the play head passes their time (also the events at the end of a
//     one-shot, and on every loop). An event may Play() another state or destroy the object.
//   - Play() of an unknown state logs an error naming the state and the object and changes nothing.
//   - Values between keys are interpolated linearly; sprite keys switch at their time.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/SpriteRenderer.h"
#include "platform/Vec.h"

namespace Engine {

// What a track drives.
enum class AnimProperty {
    LocalPosition,  // value x, y, z
    LocalScale,     // value x, y, z
    Rotation,       // value x = local z rotation, degrees
    Color,          // value r, g, b, a
    Alpha,          // value x = alpha only
    Sprite,         // key sprites
    Fill,           // value x = fill amount 0..1
};

// One key of a track.
struct AnimKey {
    float time = 0;    // seconds from the state's start
    Color value;       // packed value: position/scale use r, g, b as x, y, z; scalars use r
    SpritePtr sprite;  // for Sprite tracks
};

// Keys for one property of one target.
struct AnimTrack {
    std::string path;  // child path from the animator's object ("" = itself)
    AnimProperty property = AnimProperty::LocalPosition;
    std::vector<AnimKey> keys;  // in time order

    // A Vec3 key (position, scale).
    static AnimKey Key(float t, Vec3 v) { return {t, Color(v.x, v.y, v.z, 0), nullptr}; }
    // A scalar key (rotation, alpha, fill).
    static AnimKey Key(float t, float v) { return {t, Color(v, 0, 0, 0), nullptr}; }
    // A colour key.
    static AnimKey Key(float t, Color c) { return {t, c, nullptr}; }
    // A sprite key.
    static AnimKey Key(float t, SpritePtr s) { return {t, Color(), std::move(s)}; }
};

// A call at a set time of a state.
struct AnimEvent {
    float time = 0;                  // seconds from the state's start
    std::function<void()> callback;  // usually a bound method of a component of the object
};

// A named animation.
struct AnimState {
    std::string name;               // what Play() takes
    float length = 1;               // seconds
    bool loop = false;              // loops, or holds the end
    std::vector<AnimTrack> tracks;  // what moves
    std::vector<AnimEvent> events;  // what is called
};

// Plays the states of one object.
class Animator : public Component {
public:
    // Adds (or replaces by name) a state.
    void AddState(AnimState state);
    // True when a state of this name exists.
    bool HasState(std::string_view name) const;
    // Starts a state from its beginning; unknown names are logged.
    void Play(std::string_view name);
    // Stops playing (values stay where they are).
    void StopPlayback();
    // The state playing (empty when none).
    const std::string& CurrentState() const;
    // Seconds into the current state.
    float StateTime() const { return _time; }
    // True while a state plays and (one-shot) has not reached its end.
    bool IsPlaying() const;
    // Playback speed factor (1 normal).
    float Speed() const { return _speed; }
    // Sets the playback speed factor.
    void SetSpeed(float speed) { _speed = speed; }
    // Advances by dt seconds (called by the engine's animation phase).
    void Advance(float dt);

private:
    void Apply(const AnimState& state, float t);
    std::vector<AnimState> _states;
    int _current = -1;
    float _time = 0;
    float _speed = 1;
    bool _finished = false;
    bool _firstAdvance = false;  // events at time 0 still to fire
    uint64_t _playSerial = 0;    // changes on every Play(), so events can tell a restart
};

}  // namespace Engine
