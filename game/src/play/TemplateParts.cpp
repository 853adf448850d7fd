// TemplateParts.cpp — the shared pieces of the game's object recipes.
#include "play/TemplateParts.h"

#include "GameCore/SortingOrders.h"

using namespace Engine;

namespace TemplateParts {

SpriteRenderer& AddSprite(GameObject& o, const std::string& name, int order) {
    auto& sr = o.AddComponent<SpriteRenderer>();
    sr.SetSprite(Resources::Load<Sprite>(name));
    sr.SetSortingOrder(order);
    return sr;
}

CircleCollider2D& AddBallBody(GameObject& o, float radius, float scale) {
    o.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Dynamic);
    auto& collider = o.AddComponent<CircleCollider2D>();
    // The object's scale multiplies this radius again, so dividing cancels it: 0.09 / 0.96 gives
    // 0.09375 locally and 0.09 in the world. A scale of 0 has no valid result.
    collider.SetRadius(radius / scale);
    return collider;
}

Template BallTemplate(std::string name, std::string tag, int layer, std::string sprite, float radius,
                      std::function<void(GameObject&)> more) {
    Template t;
    t.name = std::move(name);
    t.scale = {BallScale, BallScale, 1};
    // The build runs after this function has returned, so the lambda owns its strings and `more`
    // instead of referring to the parameters.
    t.build = [tag = std::move(tag), layer, sprite = std::move(sprite), radius,
               more = std::move(more)](GameObject& o) {
        o.SetTag(tag);
        o.SetLayer(layer);
        AddSprite(o, sprite, GameCore::SortingOrders::Ball);
        AddBallBody(o, radius, BallScale);
        // Runs last, so `more` finds the sprite, body and collider already added; an empty
        // function would throw here.
        more(o);
    };
    return t;
}

AnimState State(std::string name, float length, bool loop) {
    AnimState s;
    s.name = std::move(name);
    s.length = length;
    s.loop = loop;
    return s;
}

AnimTrack SpriteFrames(const std::string& prefix, int count, float step) {
    AnimTrack frames{"", AnimProperty::Sprite, {}};
    // Frame f starts at step * f: 6 frames at 0.08 start the last at 0.40, so the state must run
    // longer to show it.
    for (int f = 0; f < count; ++f)
        frames.keys.push_back(
            AnimTrack::Key(step * float(f), Resources::Load<Sprite>(prefix + std::to_string(f))));
    return frames;
}

}  // namespace TemplateParts
