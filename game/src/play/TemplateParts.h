// TemplateParts.h — the pieces the game's object recipes (Template builds) are made of, shared by
// the board, power-up and aim recipes: a sprite at a draw order, a ball's dynamic body, a whole
// ball, an animation state, a track that runs between two values (or there and back), and a
// flip-book of numbered sprites.
//
// Contract:
//   - Each Add… call adds components to the object it is given, in the order named, and returns
//     the one the caller usually sets up further.
//   - Sprites are loaded through Resources by name; a missing one leaves the renderer empty, as
//     Resources::Load does.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "core/Engine.h"

namespace TemplateParts {

// A SpriteRenderer on o showing the sprite `name` at draw order `order`.
Engine::SpriteRenderer& AddSprite(Engine::GameObject& o, const std::string& name, int order);

// A dynamic body with a circle collider of world radius `radius` on an object cloned at uniform
// scale `scale` (the collider's own radius is radius / scale).
Engine::CircleCollider2D& AddBallBody(Engine::GameObject& o, float radius, float scale);

// Ball art is drawn at 0.1875 units; every ball is 0.18 across, cloned at this scale.
inline constexpr float BallScale = 0.96f;

// A ball's template `name`, cloned at BallScale: tag `tag`, layer `layer`, the sprite `sprite` at
// the balls' draw order, a dynamic body of world radius `radius`, then what `more` adds (the
// ball's own components).
Engine::Template BallTemplate(std::string name, std::string tag, int layer, std::string sprite, float radius,
                              std::function<void(Engine::GameObject&)> more);

// A state `name` of `length` seconds, looping when `loop`.
Engine::AnimState State(std::string name, float length, bool loop = false);

// A track of `property` on the child at `path` ("" = the animator's object) that runs from `from`
// at 0 to `to` at `length` seconds.
template <class V>
Engine::AnimTrack Ramp(std::string path, Engine::AnimProperty property, V from, V to, float length) {
    return {std::move(path), property, {Engine::AnimTrack::Key(0, from), Engine::AnimTrack::Key(length, to)}};
}

// A track of `property` on the animator's object that runs from `from` at 0 to `to` at half
// `length` and back to `from` at `length` (a pulse, a hop).
template <class V>
Engine::AnimTrack ThereAndBack(Engine::AnimProperty property, V from, V to, float length) {
    return {"",
            property,
            {Engine::AnimTrack::Key(0, from), Engine::AnimTrack::Key(length / 2, to),
             Engine::AnimTrack::Key(length, from)}};
}

// A sprite track of `count` frames, "<prefix>0" to "<prefix><count-1>", one every `step` seconds.
Engine::AnimTrack SpriteFrames(const std::string& prefix, int count, float step);

}  // namespace TemplateParts
