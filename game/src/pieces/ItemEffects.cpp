// ItemEffects.cpp — the item actions' effects.
#include "pieces/ItemEffects.h"
#include "SceneNames.h"

#include <cmath>
#include <numbers>
#include <string>

#include "aim/BallControl.h"
#include "aim/BaseControl.h"
#include "aim/FireBall.h"
#include "aim/MultiBall.h"
#include "board/GameResource.h"
#include "pieces/ExtraBall.h"
#include "pieces/LaserBeam.h"
#include "platform/Log.h"
#include "play/PlayBoard.h"
#include "present/AudioExtraControl.h"

using namespace Engine;

namespace ItemEffects {

namespace {

// Each effect that clones a template calls this first and returns null or zero on false, so
// Instantiate is not reached with an empty template.
bool Usable(const Template& t, const char* where) {
    if (t) return true;
    LogError(std::string("ItemEffects::") + where + ": no template set; the effect is skipped");
    return false;
}

// An object without a sprite counts as having no height, so the pickup is then placed by that
// object's centre.
float HalfHeight(const GameObject& o) {
    auto* sr = o.GetComponent<SpriteRenderer>();
    return sr ? sr->GetBounds().size.y * 0.5f : 0.f;
}

}  // namespace

GameObject* ReleaseExtraBalls(const Template& pickup, Vec3 itemPosition, int numBalls, int row, int col) {
    if (!Usable(pickup, "ReleaseExtraBalls")) return nullptr;
    GameObject& o = Instantiate(pickup, itemPosition);
    Vec3 destination(itemPosition.x, itemPosition.y, 0);
    // Positions are centres, so both half heights are added. With the floor at y = -4 and half
    // heights of 0.25 and 0.15, the pickup stops at -3.6. If no floor is found, the destination
    // stays at the item's own height, and the balls are still counted.
    if (GameObject* floor = Find(ObjectNames::Floor))
        destination.y = floor->GetTransform().Position().y + HalfHeight(*floor) + HalfHeight(o);
    else
        LogError("ItemEffects::ReleaseExtraBalls: no \"Floor\" object; the pickup stays at the item");
    if (auto* eb = o.GetComponent<ExtraBall>())
        eb->SetData(ExtraBallMoveSeconds, destination, numBalls, row, col);
    return &o;
}

bool MakePowerBall(BallControl& ball, const SpritePtr& spritePowerBall) {
    // The test comes before any change, so a ball already at 5 keeps its sprite and hit number. A
    // missing sprite below does not stop the ball from gaining its hits.
    if (ball.HitNumber() > PowerBallLimit) return false;
    if (auto* sr = ball.GetComponent<SpriteRenderer>(); sr && spritePowerBall) sr->SetSprite(spritePowerBall);
    ball.SetHitNumber(PowerBallHit);
    return true;
}

FireBall* ShootFireBall(const Template& fireBall, Vec3 itemPosition, Vec3 ballDirection) {
    if (!Usable(fireBall, "ShootFireBall")) return nullptr;
    GameObject& o = Instantiate(fireBall, itemPosition);
    auto* fb = o.GetComponent<FireBall>();
    // Subtracting means the shot goes opposite to the vector passed in: an item at (1, 2) with
    // direction (0, -1) gives the target (1, 3), straight up.
    if (fb) fb->ShootTo(itemPosition - ballDirection);
    return fb;
}

GameObject* BlowUp(const Template& explosion, Vec3 itemPosition) {
    if (!Usable(explosion, "BlowUp")) return nullptr;
    return &Instantiate(explosion, itemPosition);
}

bool StartFloorBounce() {
    GameObject* floor = Find(ObjectNames::Floor);
    // A missing floor and a floor without BaseControl both end as a null base, so one check covers
    // them.
    BaseControl* base = floor ? floor->GetComponent<BaseControl>() : nullptr;
    if (!base) {
        LogError("ItemEffects::StartFloorBounce: no BaseControl on \"Floor\"; no bounce");
        return false;
    }
    base->StartBoucingBall();
    return true;
}

int ReleaseMultiBalls(const Template& multiBall, Vec3 itemPosition) {
    if (!Usable(multiBall, "ReleaseMultiBalls")) return 0;
    int released = 0;
    for (int k = 0; k < MultiBallCount; ++k) {
        // Steps of 36 degrees, turned into radians for cos and sin; ten of them close the circle
        // without repeating the first angle.
        float a = float(36 * k) * std::numbers::pi_v<float> / 180.f;
        float c = std::cos(a), s = std::sin(a);
        Vec3 at(itemPosition.x + MultiBallSpawnRadius * c, itemPosition.y + MultiBallSpawnRadius * s, 0);
        GameObject& o = Instantiate(multiBall, at);
        // The target is measured from the world origin, not from the item, so the paths are not
        // exactly radial. For an item at (2, 3) and k = 0, the ball starts at (2.1, 3) and heads
        // along (97.9, -3), slightly downward. Normalizing then gives the balls the same speed
        // whatever that distance is.
        Vec2 v = Vec2(MultiBallTargetDistance * c, MultiBallTargetDistance * s) - at.xy();
        v = v.Normalized();  // zero below a length of 0.00001
        if (auto* rb = o.GetComponent<Rigidbody2D>()) rb->SetVelocity(v * MultiBall::Speed);
        ++released;
    }
    return released;
}

LaserBeam* FireLaser(const Template& laserBeam, Vec3 itemPosition, int orientation,
                     Ref<GameObject>& previous) {
    // The old beam is destroyed and the reference cleared before the template check, so a missing
    // template leaves no stale beam behind.
    if (GameObject* old = previous.Get()) Destroy(old);
    previous = nullptr;
    if (!Usable(laserBeam, "FireLaser")) return nullptr;
    GameObject& o = Instantiate(laserBeam, itemPosition);
    previous = &o;
    auto* beam = o.GetComponent<LaserBeam>();
    if (beam) beam->SetType(orientation);
    return beam;
}

GameObject* AttachGlow(const Template& itemBallGlow, Transform& item, const SpritePtr& glow) {
    if (!Usable(itemBallGlow, "AttachGlow")) return nullptr;
    // Passing the item's transform makes the glow its child, so it follows the item as the board
    // scrolls.
    GameObject& o = Instantiate(itemBallGlow, item.Position(), 0, &item);
    if (auto* sr = o.GetComponent<SpriteRenderer>()) sr->SetSprite(glow);
    if (auto* a = o.GetComponent<Animator>()) a->Play("ItemBallGlow");
    return &o;
}

GameObject* GlowBurst(const Template& itemBallGlowDestroyed, Vec3 itemPosition, const SpritePtr& glow) {
    if (!Usable(itemBallGlowDestroyed, "GlowBurst")) return nullptr;
    GameObject& o = Instantiate(itemBallGlowDestroyed, itemPosition);
    if (auto* sr = o.GetComponent<SpriteRenderer>()) sr->SetSprite(glow);
    if (auto* a = o.GetComponent<Animator>()) a->Play("ItemBallGlowDestroyed");
    return &o;
}

GameObject* AttachDecoration(const Template& decoration, Transform& item, const char* state) {
    if (!Usable(decoration, "AttachDecoration")) return nullptr;
    GameObject& o = Instantiate(decoration, item.Position(), 0, &item);
    // The caller names the state, so one function serves both the bomb spark and the bouncing
    // ball.
    if (auto* a = o.GetComponent<Animator>()) a->Play(state);
    return &o;
}

GameObject* PlayItemSound(const Template& audioSourceExtra, int audioIndex) {
    PlayBoard* gc = PlayBoard::Current().Get();
    // With the sound off nothing is started: held voices would all sound when it comes back on.
    if (!gc || !gc->Sound() || !GameResource::instance) return nullptr;
    const auto& clips = GameResource::instance->AudioClips();
    // Valid indexes run from 0 to clips.size() - 1. The check comes before the clone, so a bad
    // index leaves no player object to clean up.
    if (audioIndex < 0 || size_t(audioIndex) >= clips.size()) {
        LogError("ItemEffects::PlayItemSound: no sound clip " + std::to_string(audioIndex));
        return nullptr;
    }
    if (!Usable(audioSourceExtra, "PlayItemSound")) return nullptr;
    // A player of its own: items fired together all sound (up to the voice cap of one clip), and
    // the scene's general source, stopped by the panels and the alert line, never cuts them off.
    GameObject& player = Instantiate(audioSourceExtra, Vec3(0, 0, 0));
    auto* control = player.GetComponent<AudioExtraControl>();
    if (!control) {
        LogError("ItemEffects::PlayItemSound: the sound player has no AudioExtraControl; no sound");
        // The clone already exists here, so it is destroyed before returning; a null result then
        // still means that nothing was started.
        Destroy(&player);
        return nullptr;
    }
    // In the frame of the clone, before the next fixed step (a silent player removes itself there).
    control->PlaySound(clips[size_t(audioIndex)]);
    return &player;
}

}  // namespace ItemEffects
