// Animator.cpp — evaluating keyframed tracks and firing animation events.
#include "core/Animator.h"

#include <algorithm>

#include "core/GameObject.h"
#include "platform/Log.h"

namespace Engine {

namespace {
// Returned by reference from CurrentState() when nothing plays, so it must outlive the call.
const std::string NoState;

// Holds the first value before the first key and the last value after the last key; in between it
// blends the two neighbours. With keys 0 at 1 s and 10 at 3 s, t = 1.5 gives u = 0.25 and a value
// of 2.5. The binary search needs keys in time order.
Color Sample(const std::vector<AnimKey>& keys, float t) {
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key strictly later than t. The two early returns above mean it is neither
    // the first key nor the end, so the key before it exists.
    auto it =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const AnimKey& k) { return v < k.time; });
    const AnimKey& b = *it;
    const AnimKey& a = *(it - 1);
    float span = b.time - a.time;
    float u = span > 0 ? (t - a.time) / span : 1.f;
    return Color::Lerp(a.value, b.value, u);
}

// Picks the last key at or before t, or the first key when t comes before all of them. The result
// points into keys and is null only when keys is empty.
const SpritePtr* SampleSprite(const std::vector<AnimKey>& keys, float t) {
    const SpritePtr* s = nullptr;
    for (const AnimKey& k : keys) {
        if (k.time <= t || !s) s = &k.sprite;
        if (k.time > t) break;
    }
    return s;
}

template <typename I>
I* FirstOf(GameObject& o) {
    for (auto& c : o.Components())
        if (auto* i = dynamic_cast<I*>(c.get())) return i;
    return nullptr;
}
}  // namespace

void Animator::AddState(AnimState state) {
    for (auto& s : _states)
        if (s.name == state.name) {
            // Replacing in place keeps the state's index, so _current stays valid if this state is
            // playing.
            s = std::move(state);
            return;
        }
    _states.push_back(std::move(state));
}

bool Animator::HasState(std::string_view name) const {
    return std::any_of(_states.begin(), _states.end(), [&](const AnimState& s) { return s.name == name; });
}

void Animator::Play(std::string_view name) {
    for (size_t i = 0; i < _states.size(); ++i) {
        if (_states[i].name != name) continue;
        _current = int(i);
        _time = 0;
        _finished = false;
        // Lets an Advance() that is still running callbacks notice the change and give up.
        ++_playSerial;
        _firstAdvance = true;
        // Shows the first frame at once; events at time 0 wait for the next Advance().
        Apply(_states[i], 0);
        return;
    }
    LogError("Animator on '" + Name() + "': no state named '" + std::string(name) + "'");
}

void Animator::StopPlayback() {
    _current = -1;
    _time = 0;
    _finished = false;
    // An event callback may stop the animator, and the new serial makes the running Advance()
    // return.
    ++_playSerial;
}

const std::string& Animator::CurrentState() const {
    return _current >= 0 ? _states[size_t(_current)].name : NoState;
}

bool Animator::IsPlaying() const {
    return _current >= 0 && !_finished;
}

void Animator::Advance(float dt) {
    if (_current < 0 || _finished) return;
    const uint64_t serial = _playSerial;
    const int index = _current;
    // The minimum keeps a zero-length looping state from subtracting nothing on each lap.
    float len = std::max(_states[size_t(index)].length, 1e-6f);
    float prev = _firstAdvance ? -1.f : _time;  // events at time 0 fire on the first advance
    _firstAdvance = false;
    float now = _time + dt * _speed;
    // Fires the events in (from, to]; false when an event restarted or stopped the animator.
    auto fire = [&](float from, float to) {
        for (size_t i = 0; i < _states[size_t(index)].events.size(); ++i) {
            const AnimEvent& e = _states[size_t(index)].events[i];
            // The start is excluded and the end included, so an event on a frame boundary fires
            // once: at 0.5 it belongs to (0.4, 0.5], not to (0.5, 0.6].
            if (e.time > from && e.time <= to && e.callback) {
                e.callback();
                if (_playSerial != serial || !IsAlive()) return false;
            }
        }
        return true;
    };
    if (_states[size_t(index)].loop) {
        int guard = 0;
        // With length 1, time 0.9 and a step of 0.3, the lap ends at 1, now becomes 0.2 and the
        // rest plays from 0. The guard bounds the laps one call can run.
        while (now >= len && guard++ < 1000) {
            _time = len;
            Apply(_states[size_t(index)], len);
            if (!fire(prev, len)) return;
            now -= len;
            prev = 0;
            // Events exactly at time 0 belong to the start of every lap.
            if (!fire(-1.f, 0.f)) return;
        }
        _time = now;
        Apply(_states[size_t(index)], _time);
        fire(prev, _time);
    } else {
        if (now >= len) {
            now = len;
            // Set before the events fire, so a Play() from an end event can clear it again.
            _finished = true;
        }
        // Time and pose are stored before firing; stored afterwards, they would overwrite a state
        // started by a callback.
        _time = now;
        Apply(_states[size_t(index)], _time);
        fire(prev, _time);
    }
}

void Animator::Apply(const AnimState& state, float t) {
    GameObject& self = GetGameObject();
    for (const AnimTrack& track : state.tracks) {
        Transform* tr = track.path.empty() ? &self.GetTransform() : self.GetTransform().Find(track.path);
        // A missing child or an empty track leaves the target untouched.
        if (!tr || track.keys.empty()) continue;
        GameObject& target = tr->GetGameObject();
        switch (track.property) {
            case AnimProperty::LocalPosition: {
                Color v = Sample(track.keys, t);
                tr->SetLocalPosition({v.r, v.g, v.b});
                break;
            }
            case AnimProperty::LocalScale: {
                Color v = Sample(track.keys, t);
                tr->SetLocalScale({v.r, v.g, v.b});
                break;
            }
            case AnimProperty::Rotation:
                tr->SetLocalRotation(Sample(track.keys, t).r);
                break;
            case AnimProperty::Color:
                if (auto* c = FirstOf<ColorTarget>(target)) c->SetColor(Sample(track.keys, t));
                break;
            case AnimProperty::Alpha:
                if (auto* c = FirstOf<ColorTarget>(target)) {
                    // Keeps the current red, green and blue, so track order matters: a Color track
                    // later in the list overwrites this alpha.
                    Color col = c->GetColor();
                    col.a = Sample(track.keys, t).r;
                    c->SetColor(col);
                }
                break;
            case AnimProperty::Sprite:
                if (auto* s = FirstOf<SpriteTarget>(target))
                    if (const SpritePtr* sp = SampleSprite(track.keys, t)) s->SetSprite(*sp);
                break;
            case AnimProperty::Fill:
                if (auto* f = FirstOf<FillTarget>(target)) f->SetFillAmount(Sample(track.keys, t).r);
                break;
        }
    }
}

}  // namespace Engine
