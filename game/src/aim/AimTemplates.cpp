// AimTemplates.cpp — recipes of the launcher, the ball, the preview segment and the markers, and
// the floor's set-up.
#include "aim/AimTemplates.h"

#include "GameCore/PhysicsLayers.h"
#include "GameCore/PlayLayout.h"
#include "GameCore/SortingOrders.h"
#include "aim/BallControl.h"
#include "aim/BaseControl.h"
#include "aim/LineTargetScroll.h"
#include "aim/ShooterControl.h"
#include "play/TemplateParts.h"
#include "ui/TextMesh.h"

using namespace Engine;
using TemplateParts::AddSprite;
namespace SortingOrders = GameCore::SortingOrders;

namespace {

// Where the counter sits beside the launcher's centre (the launcher is 0.44 units wide).
constexpr float CounterOffsetX = 0.36f;

}  // namespace

Template MakeBallTemplate() {
    return TemplateParts::BallTemplate("ball", "ball", GameCore::PhysicsLayers::Ball, "ball", BallRadius,
                                       [](GameObject& o) { o.AddComponent<BallControl>(); });
}

Template MakeShooterTemplate() {
    return {"shooter", [](GameObject& o) {
                o.SetTag("shooter");
                AddSprite(o, "Scene/Launcher", SortingOrders::Launcher);
                GameObject& counter = CreateObject("TextCounter", &o.GetTransform());
                counter.GetTransform().SetLocalPosition({CounterOffsetX, 0, 0});
                auto& text = counter.AddComponent<UI::TextMesh>();
                text.SetCharacterSize(0.2f);
                text.SetAnchor(UI::TextAnchor::MiddleLeft);
                text.SetAlignment(UI::TextMesh::LineAlignment::Left);
                text.SetColor({1, 1, 1, 1});
                text.SetSortingOrder(SortingOrders::BallCounter);
                text.SetText("x");
                o.AddComponent<ShooterControl>().ball = MakeBallTemplate();
            }};
}

Template MakeMiniBallTemplate() {
    Template t;
    t.name = "miniBall";
    // Half scale: a sprite width of 2 d − 0.5 × (marker width) reaches just short of a point d away.
    t.scale = {0.5f, 0.5f, 1};
    // Cloned here when BaseControl does not place it; it is moved before it is first drawn.
    t.position = {0, -20, 0};
    t.build = [](GameObject& o) {
        auto& sr = o.AddComponent<SpriteRenderer>();
        sr.SetSprite(Resources::Load<Sprite>("Scene/AimDots"));
        sr.SetDrawMode(DrawMode::Tiled);
        sr.SetSize({0, 0.16f});
        sr.SetSortingOrder(SortingOrders::Preview);
        o.AddComponent<LineTargetScroll>();
    };
    return t;
}

Template MakeShooterSpot0Template() {
    Template t;
    t.name = "shooterSpot0";
    t.build = [](GameObject& o) { AddSprite(o, "Scene/SpotLaunch", SortingOrders::PreviewSpot); };
    return t;
}

Template MakeShooterSpot1Template() {
    Template t;
    t.name = "shooterSpot1";
    t.position = {0, -20, 0};
    t.build = [](GameObject& o) { AddSprite(o, "Scene/SpotHit", SortingOrders::PreviewSpot); };
    return t;
}

void SetUpFloor(GameObject& floor) {
    floor.SetLayer(GameCore::PhysicsLayers::Board);
    auto& sr = floor.AddComponent<SpriteRenderer>();
    SpritePtr sprite = Resources::Load<Sprite>("Scene/Floor");
    sr.SetSprite(sprite);
    sr.SetSortingOrder(SortingOrders::Floor);
    sr.GetMaterial().SetFloat("_HsvBright", 1.f);
    auto& box = floor.AddComponent<BoxCollider2D>();
    box.SetSize(sprite ? sprite->WorldSize() : Vec2{GamePlayLayout::ViewWidth, GamePlayLayout::FloorHeight});
    box.SetIsTrigger(true);
    auto& base = floor.AddComponent<BaseControl>();
    base.shooter = MakeShooterTemplate();
    base.miniBall = MakeMiniBallTemplate();
    base.shooterSpot0 = MakeShooterSpot0Template();
    base.shooterSpot1 = MakeShooterSpot1Template();
}
