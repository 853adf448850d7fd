// TemplateParts.h — the pieces the game's object recipes (Template builds) are made of, shared by
// the board, power-up and aim recipes: a sprite at a draw order, a ball's dynamic body, an
// animation state, a track that runs between two values, and a flip-book of numbered sprites.
//
// Contract:
//   - Each Add… call adds components to the object it is given, in the order named, and returns
//     the one the caller usually sets up further.
//   - Sprites are loaded through Resources by name; a missing one leaves the renderer empty, as
//     Resources::Load does.
#pragma once

#include <string>
#include <utility>

#include "core/Engine.h"

namespace TemplateParts {

// A SpriteRenderer on o showing the sprite `name` at draw order `order`.
Engine::SpriteRenderer& AddSprite(Engine::GameObject& o, const std::string& name, int order);

// A dynamic body with a circle collider of world radius `radius` on an object cloned at uniform
// scale `scale` (the collider's own radius is radius / scale).
Engine::CircleCollider2D& AddBallBody(Engine::GameObject& o, float radius, float scale);

// A state `name` of `length` seconds, looping when `loop`.
Engine::AnimState State(std::string name, float length, bool loop = false);

// A track of `property` on the child at `path` ("" = the animator's object) that runs from `from`
// at 0 to `to` at `length` seconds.
template <class V>
Engine::AnimTrack Ramp(std::string path, Engine::AnimProperty property, V from, V to, float length) {
    return {std::move(path), property, {Engine::AnimTrack::Key(0, from), Engine::AnimTrack::Key(length, to)}};
}

// A sprite track of `count` frames, "<prefix>0" to "<prefix><count-1>", one every `step` seconds.
Engine::AnimTrack SpriteFrames(const std::string& prefix, int count, float step);

}  // namespace TemplateParts
