// SpecialBallTemplates.cpp — recipes of the multi-ball and the fireball.
#include "aim/SpecialBallTemplates.h"

#include "GameCore/SortingOrders.h"
#include "aim/FireBall.h"
#include "aim/FireBallShadow.h"
#include "aim/MultiBall.h"
#include "play/TemplateParts.h"

using namespace Engine;
using TemplateParts::AddSprite;
using TemplateParts::BallScale;
using TemplateParts::BallTemplate;
using TemplateParts::Ramp;

namespace {

constexpr int ShadowOrder = 29;

}  // namespace

// Both are drawn above the bricks and the preview, with the ordinary balls.
Template MakeMultiBallTemplate() {
    return BallTemplate("MultiBall", "multiball", GameCore::PhysicsLayers::MultiBall, "Scene/MultiBall",
                        SpecialBallRadius, [](GameObject& o) { o.AddComponent<MultiBall>(); });
}

Template MakeFireBallTemplate() {
    return BallTemplate(
        "FireBall", "fireball", GameCore::PhysicsLayers::FireBall, "Scene/FireBall", SpecialBallRadius,
        [](GameObject& o) {
            auto& fb = o.AddComponent<FireBall>();

            // The shadow has a body of its own, so that it can sit on a layer that sees bricks; a
            // static body follows its parent, moved with the fireball before every step.
            GameObject& shadow = CreateObject("FireBallShadow", &o.GetTransform());
            shadow.SetLayer(GameCore::PhysicsLayers::FireBallShadow);
            AddSprite(shadow, "Scene/FireBallShadow", ShadowOrder);
            shadow.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Static);
            auto& trigger = shadow.AddComponent<CircleCollider2D>();
            trigger.SetRadius(FireBallShadowRadius / BallScale);
            trigger.SetIsTrigger(true);
            shadow.AddComponent<FireBallShadow>();

            // The ending: the shadow goes harmless at once, the ball and its glow shrink and fade.
            auto& animator = o.AddComponent<Animator>();
            AnimState end = TemplateParts::State("Fireball", FireBallEndSeconds);
            end.tracks.push_back(Ramp("", AnimProperty::LocalScale, Vec3(BallScale, BallScale, 1),
                                      Vec3(0.2f, 0.2f, 1), FireBallEndSeconds));
            end.tracks.push_back(Ramp("", AnimProperty::Alpha, 1.f, 0.f, FireBallEndSeconds));
            end.tracks.push_back(Ramp("FireBallShadow", AnimProperty::Alpha, 1.f, 0.f, FireBallEndSeconds));
            FireBall* self = &fb;  // same object: lives exactly as long as the animator
            end.events.push_back({0, [self] { self->WeakFireball(); }});
            end.events.push_back({FireBallEndSeconds, [self] { self->DestroyAfterAnimation(); }});
            animator.AddState(std::move(end));
        });
}
