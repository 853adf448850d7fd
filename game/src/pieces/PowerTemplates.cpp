// PowerTemplates.cpp — recipes of the power-up effects and the item decorations.
#include "pieces/PowerTemplates.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "aim/SpecialBallTemplates.h"
#include "pieces/Explosion.h"
#include "pieces/ExtraBall.h"
#include "pieces/LaserBeam.h"
#include "play/TemplateParts.h"
#include "present/PresentTemplates.h"
#include "present/TextLayerOrder.h"
#include "ui/TextMesh.h"

using namespace Engine;
using TemplateParts::AddSprite;
using TemplateParts::Ramp;
using TemplateParts::SpriteFrames;
using TemplateParts::State;
using TemplateParts::ThereAndBack;

namespace {

// Alpha keys that hold each level and jump to the next: the renderer bakes every alpha into a
// cached image, so a few steady levels cost a few images where a smooth fade of a board-wide beam
// would bake a new one every frame. (time, alpha) pairs, the last level held to the end.
std::vector<AnimKey> SteppedAlpha(std::initializer_list<std::pair<float, float>> levels, float end) {
    std::vector<AnimKey> keys;
    float previous = -1;
    for (auto [t, a] : levels) {
        if (previous >= 0) keys.push_back(AnimTrack::Key(t - 0.0001f, previous));
        keys.push_back(AnimTrack::Key(t, a));
        previous = a;
    }
    keys.push_back(AnimTrack::Key(end, previous));
    return keys;
}

// The beam's flash: full, dimmed, full, then fading out in two steps.
std::vector<AnimKey> LaserAlphaKeys() {
    return SteppedAlpha({{0.f, 1.f}, {0.08f, 0.55f}, {0.16f, 1.f}, {0.32f, 0.6f}, {0.39f, 0.3f}},
                        LaserOnSeconds);
}

}  // namespace

Template MakeExtraBallTemplate() {
    return {"ExtraBall", [](GameObject& o) {
                o.SetTag("extraball");
                AddSprite(o, "Scene/ExtraBallPickup", PowerSorting::Pickup);
                GameObject& textObject = CreateObject("Text", &o.GetTransform());
                textObject.GetTransform().SetLocalPosition({0, 0.24f, 0});
                auto& text = textObject.AddComponent<UI::TextMesh>();
                text.SetCharacterSize(0.2f);
                text.SetColor({1, 0.92f, 0.55f, 1});
                // The balls won read above everything on the board, the floating hit scores and the
                // balls flying home included.
                textObject.AddComponent<TextLayerOrder>();
                o.AddComponent<ExtraBall>();
            }};
}

Template MakeLaserVisualTemplate(bool vertical) {
    return {vertical ? "LaserVertical" : "LaserHorizontal", [vertical](GameObject& o) {
                auto& sr = AddSprite(o, vertical ? "Scene/LaserVertical" : "Scene/LaserHorizontal",
                                     PowerSorting::Laser);
                sr.SetDrawMode(DrawMode::Sliced);
                auto& animator = o.AddComponent<Animator>();
                // The arms hold still: every look of a board-long arm is a fresh image for the renderer
                // to bake (milliseconds each), so only the small centre piece flashes.
                animator.AddState(State("LaserOn", LaserOnSeconds));
            }};
}

Template MakeLaserBeamTemplate() {
    return {"LaserBeam", [](GameObject& o) {
                o.SetTag("laserbeam");
                o.SetLayer(GameCore::PhysicsLayers::Effect);
                AddSprite(o, "Scene/LaserCenter", PowerSorting::Laser + 1);
                // Row trigger first, column trigger second: LaserBeam reads them in this order.
                for (int i = 0; i < 2; ++i) o.AddComponent<BoxCollider2D>().SetIsTrigger(true);
                auto& beam = o.AddComponent<LaserBeam>();
                beam.LaserHorizontal = MakeLaserVisualTemplate(false);
                beam.LaserVertical = MakeLaserVisualTemplate(true);
                auto& animator = o.AddComponent<Animator>();
                AnimState on = State("LaserOn", LaserOnSeconds);
                on.tracks.push_back({"", AnimProperty::Alpha, LaserAlphaKeys()});
                LaserBeam* self = &beam;  // same object: lives exactly as long as the animator
                on.events.push_back({LaserOnSeconds, [self] { self->DestroyAfterAnimation(); }});
                animator.AddState(std::move(on));
            }};
}

Template MakeExplosionTemplate() {
    return {"Explosion", [](GameObject& o) {
                o.SetTag("explosion");
                o.SetLayer(GameCore::PhysicsLayers::Effect);
                o.AddComponent<BoxCollider2D>().SetIsTrigger(true);
                o.AddComponent<Explosion>();

                GameObject& fx = CreateObject("ExplosionFx", &o.GetTransform());
                // The frames are drawn 1.33 units across; the blast covers three cells.
                fx.GetTransform().SetLocalScale({1.05f, 1.05f, 1});
                AddSprite(fx, "Scene/Explosion_0", PowerSorting::Explosion);
                auto& animator = fx.AddComponent<Animator>();
                AnimState boom = State("Explosion", 0.8f);
                boom.tracks.push_back(SpriteFrames("Scene/Explosion_", 6, 0.08f));
                boom.tracks.push_back(
                    {"",
                     AnimProperty::Alpha,
                     {AnimTrack::Key(0, 1.f), AnimTrack::Key(0.45f, 1.f), AnimTrack::Key(0.8f, 0.f)}});
                animator.AddState(std::move(boom));
            }};
}

Template MakeItemBallGlowTemplate() {
    return {"ItemBallGlow", [](GameObject& o) {
                o.AddComponent<SpriteRenderer>().SetSortingOrder(PowerSorting::Glow);
                auto& animator = o.AddComponent<Animator>();
                AnimState pulse = State("ItemBallGlow", 1.2f, true);
                pulse.tracks.push_back(
                    ThereAndBack(AnimProperty::LocalScale, Vec3(0.9f, 0.9f, 1), Vec3(1.1f, 1.1f, 1), 1.2f));
                pulse.tracks.push_back(ThereAndBack(AnimProperty::Alpha, 0.6f, 1.f, 1.2f));
                animator.AddState(std::move(pulse));
            }};
}

Template MakeItemBallGlowDestroyedTemplate() {
    Template t;
    t.name = "ItemBallGlowDestroyed";
    // Glow art is drawn at 384 px per unit, as the items it comes from.
    t.scale = {0.5f, 0.5f, 1};
    t.build = [](GameObject& o) {
        o.AddComponent<SpriteRenderer>().SetSortingOrder(PowerSorting::Glow);
        auto& animator = o.AddComponent<Animator>();
        AnimState burst = State("ItemBallGlowDestroyed", GlowBurstSeconds);
        burst.tracks.push_back(
            Ramp("", AnimProperty::LocalScale, Vec3(0.5f, 0.5f, 1), Vec3(1.2f, 1.2f, 1), GlowBurstSeconds));
        burst.tracks.push_back(Ramp("", AnimProperty::Alpha, 1.f, 0.f, GlowBurstSeconds));
        // Nothing else removes the burst: it goes when it has played.
        GameObject* self = &o;
        burst.events.push_back({GlowBurstSeconds, [self] { Destroy(self); }});
        animator.AddState(std::move(burst));
    };
    return t;
}

Template MakeBombSparkTemplate() {
    return {"BombSpark", [](GameObject& o) {
                AddSprite(o, "ItemFx/BombSpark_0", PowerSorting::ItemFx);
                auto& animator = o.AddComponent<Animator>();
                AnimState spark = State("BombSpark", 0.32f, true);
                spark.tracks.push_back(SpriteFrames("ItemFx/BombSpark_", 4, 0.08f));
                animator.AddState(std::move(spark));
            }};
}

Template MakeBounceBallTemplate() {
    return {"BounceBall", [](GameObject& o) {
                AddSprite(o, "ItemFx/BounceBall", PowerSorting::ItemFx);
                auto& animator = o.AddComponent<Animator>();
                AnimState hop = State("ItemBounceBall", 0.6f, true);
                // In the item's local units (items are drawn at half scale): a hop above the bar.
                hop.tracks.push_back(
                    ThereAndBack(AnimProperty::LocalPosition, Vec3(0, 0.1f, 0), Vec3(0, 0.32f, 0), 0.6f));
                animator.AddState(std::move(hop));
            }};
}

PowerTemplates MakePowerTemplates() {
    PowerTemplates p;
    p.ExtraBall = MakeExtraBallTemplate();
    p.FireBall = MakeFireBallTemplate();
    p.Explosion = MakeExplosionTemplate();
    p.LaserBeam = MakeLaserBeamTemplate();
    p.MultiBall = MakeMultiBallTemplate();
    p.BounceBall = MakeBounceBallTemplate();
    p.BombSpark = MakeBombSparkTemplate();
    p.ItemBallGlow = MakeItemBallGlowTemplate();
    p.ItemBallGlowDestroyed = MakeItemBallGlowDestroyedTemplate();
    p.AudioSourceExtra = MakeAudioExtraTemplate();
    return p;
}
