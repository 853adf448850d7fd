// SpecialBallTemplates.cpp — recipes of the multi-ball and the fireball.
#include "aim/SpecialBallTemplates.h"

#include "GameCore/SortingOrders.h"
#include "aim/FireBall.h"
#include "aim/FireBallShadow.h"
#include "aim/MultiBall.h"
#include "play/TemplateParts.h"

using namespace Engine;
using TemplateParts::AddBallBody;
using TemplateParts::AddSprite;
using TemplateParts::Ramp;

namespace {

// Drawn above the bricks and the preview, with the ordinary balls.
constexpr int BallOrder = GameCore::SortingOrders::Ball;
constexpr int ShadowOrder = 29;
// Ball art is drawn at 0.1875 units; these balls are 0.18 across, as the ordinary one.
constexpr float BallScale = 0.96f;

}  // namespace

Template MakeMultiBallTemplate() {
    Template t;
    t.name = "MultiBall";
    t.scale = {BallScale, BallScale, 1};
    t.build = [](GameObject& o) {
        o.SetTag("multiball");
        o.SetLayer(GameCore::PhysicsLayers::MultiBall);
        AddSprite(o, "Scene/MultiBall", BallOrder);
        AddBallBody(o, SpecialBallRadius, BallScale);
        o.AddComponent<MultiBall>();
    };
    return t;
}

Template MakeFireBallTemplate() {
    Template t;
    t.name = "FireBall";
    t.scale = {BallScale, BallScale, 1};
    t.build = [](GameObject& o) {
        o.SetTag("fireball");
        o.SetLayer(GameCore::PhysicsLayers::FireBall);
        AddSprite(o, "Scene/FireBall", BallOrder);
        AddBallBody(o, SpecialBallRadius, BallScale);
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
    };
    return t;
}
