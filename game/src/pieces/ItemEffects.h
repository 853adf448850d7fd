// ItemEffects.h — what each kind of item does when it fires, as free functions an item calls with
// its templates, its position and the ball that entered it: the extra-ball pickup, the power ball,
// the fireball, the blow-up, the temporary floor bounce, the ten multi-balls, the laser beams, the
// glow attached to single-use items and the glow burst an item leaves.
//
// Contract:
//   - The functions only create, configure and start the effect; the item keeps its own state
//     (one-shot guard, charges, shots left, its removal and mini-map cell), as ItemControl does.
//   - Positions are world positions of the item's cell. Templates come from PowerTemplates
//     (MakePowerTemplates()). A missing template or object is logged with the function's name and
//     the effect is skipped (play never stops on it).
//   - PlayItemSound clones the item's one-shot sound player (AudioExtraControl) at the world
//     origin and plays the clip on it (nothing with the sound setting off): the sound is its own,
//     so no other source's stop or next clip cuts it, and the player goes once it is silent.
#pragma once

#include "core/Engine.h"

class BallControl;
class FireBall;
class LaserBeam;

namespace ItemEffects {

// Seconds the extra-ball pickup takes to reach the floor.
inline constexpr float ExtraBallMoveSeconds = 0.4f;
// Hits per brick contact of a power ball; a ball above PowerBallLimit is one already.
inline constexpr int PowerBallHit = 5;
inline constexpr int PowerBallLimit = 4;
// Number of multi-balls and the distance of the point each one heads for.
inline constexpr int MultiBallCount = 10;
inline constexpr float MultiBallTargetDistance = 100.f;
// How far from the item's centre the multi-balls appear.
inline constexpr float MultiBallSpawnRadius = 0.1f;

// Extra balls: clones the pickup at the item and sends it down to rest on the floor's top
// (destination y = floor y + half the floor sprite's height + half the pickup's); the pickup counts
// numBalls into GameControl's ExtraBall before its first frame. Returns the pickup (or nullptr).
Engine::GameObject* ReleaseExtraBalls(const Engine::Template& pickup, Engine::Vec3 itemPosition, int numBalls,
                                      int row, int col);
// Power ball: an ordinary ball (HitNumber <= 4) becomes a power ball (sprite, HitNumber 5) and true
// is returned (the item uses a charge); a power ball passes unchanged and false is returned.
bool MakePowerBall(BallControl& ball, const Engine::SpritePtr& spritePowerBall);
// Fireball: clones it at the item and shoots it along the ball's line of travel
// (target = itemPosition - ballDirection, with ballDirection = BallControl::GetDirection()).
FireBall* ShootFireBall(const Engine::Template& fireBall, Engine::Vec3 itemPosition,
                        Engine::Vec3 ballDirection);
// Blow-up: clones the explosion at the item.
Engine::GameObject* BlowUp(const Engine::Template& explosion, Engine::Vec3 itemPosition);
// Temporary floor bounce: StartBoucingBall() of the BaseControl on "Floor"; false when none.
bool StartFloorBounce();
// Multi-balls: ten clones 0.1 from the item at 0°, 36°, ... 324°, each heading at 8 units/s for
// the point 100 units from the world origin at its angle. Returns how many were released.
int ReleaseMultiBalls(const Engine::Template& multiBall, Engine::Vec3 itemPosition);
// Laser: destroys `previous` (the item's last beam) if it still exists, clones a beam at the item,
// SetType(orientation), and stores it in `previous`. Returns the beam.
LaserBeam* FireLaser(const Engine::Template& laserBeam, Engine::Vec3 itemPosition, int orientation,
                     Engine::Ref<Engine::GameObject>& previous);
// The glow of a single-use item: cloned at the item as its child with `glow`, playing "ItemBallGlow".
Engine::GameObject* AttachGlow(const Engine::Template& itemBallGlow, Engine::Transform& item,
                               const Engine::SpritePtr& glow);
// The glow burst an item leaves (not a child): `glow`, playing "ItemBallGlowDestroyed".
Engine::GameObject* GlowBurst(const Engine::Template& itemBallGlowDestroyed, Engine::Vec3 itemPosition,
                              const Engine::SpritePtr& glow);
// A decoration riding on the item (spark of the blow-up, ball of the floor bounce), playing `state`.
Engine::GameObject* AttachDecoration(const Engine::Template& decoration, Engine::Transform& item,
                                     const char* state);
// Plays clip audioIndex of GameResource's AudioClips for an item on a clone of audioSourceExtra
// (the item's AudioSourceExtra). Returns the player (nullptr when nothing was started).
Engine::GameObject* PlayItemSound(const Engine::Template& audioSourceExtra, int audioIndex);

}  // namespace ItemEffects
