// PowerTemplates.h — the object templates of the power-up effects and of the item decorations:
// the extra-ball pickup, the laser beam and its two arm visuals, the explosion, the glow attached
// to single-use items and the glow burst an item leaves, the blow-up item's spark and the
// floor-bounce item's bouncing ball. PowerTemplates bundles what an item needs to fire.
//
// Contract:
//   - Each Make*Template() returns a fresh recipe; art ("Scene/..." and "ItemFx/...") is loaded
//     when a template is cloned, not when it is made.
//   - Laser beams and explosions are static triggers on PhysicsLayers::Effect (they see bricks, never balls);
//     beams carry the tag "laserbeam", explosions "explosion", pickups "extraball": the tags the
//     turn cycle and the stage clean-up remove.
//   - Animation states: beam and arms "LaserOn" (the beam's ends with DestroyAfterAnimation),
//     explosion child "ExplosionFx" "Explosion", glow "ItemBallGlow" (loops), glow burst
//     "ItemBallGlowDestroyed" (removes its object at its end), spark "BombSpark", bouncing ball
//     "ItemBounceBall". Glow sprites are given by the cloner (ItemEffects).
#pragma once

#include "GameCore/PhysicsLayers.h"
#include "GameCore/SortingOrders.h"
#include "core/Engine.h"

// Draw orders of the effects (world layer): Glow, ItemFx, Explosion, Laser, Pickup.
namespace PowerSorting = GameCore::SortingOrders;

// Seconds of one "LaserOn": a beam lasts that long after it appears or last hit a brick.
inline constexpr float LaserOnSeconds = 0.45f;
// Seconds of the glow burst.
inline constexpr float GlowBurstSeconds = 0.4f;

// The extra-ball pickup: sprite "Scene/ExtraBallPickup", tag "extraball", ExtraBall, child "Text"
// (its count, drawn at TextLayerOrder's order, above everything on the board).
Engine::Template MakeExtraBallTemplate();
// The laser beam: centre sprite "Scene/LaserCenter", two box triggers (row, column), LaserBeam
// with its arm templates, Animator "LaserOn", tag "laserbeam".
Engine::Template MakeLaserBeamTemplate();
// One arm of a beam: sliced "Scene/LaserHorizontal" or "Scene/LaserVertical", Animator "LaserOn".
Engine::Template MakeLaserVisualTemplate(bool vertical);
// The explosion: box trigger, Explosion, tag "explosion", child "ExplosionFx" (frames
// "Scene/Explosion_0".."_5", Animator "Explosion").
Engine::Template MakeExplosionTemplate();
// The pulsing glow made a child of single-use items ("ItemBallGlow").
Engine::Template MakeItemBallGlowTemplate();
// The glow burst left where an item goes ("ItemBallGlowDestroyed"; removes itself).
Engine::Template MakeItemBallGlowDestroyedTemplate();
// The spark on the blow-up item's fuse ("ItemFx/BombSpark_0".."_3", "BombSpark").
Engine::Template MakeBombSparkTemplate();
// The ball bouncing above the floor-bounce item ("ItemFx/BounceBall", "ItemBounceBall").
Engine::Template MakeBounceBallTemplate();

// What an item clones when it fires (the fields ItemControl is given by the scene).
struct PowerTemplates {
    Engine::Template ExtraBall;
    Engine::Template FireBall;
    Engine::Template Explosion;
    Engine::Template LaserBeam;
    Engine::Template MultiBall;
    Engine::Template BounceBall;
    Engine::Template BombSpark;
    Engine::Template ItemBallGlow;
    Engine::Template ItemBallGlowDestroyed;
    Engine::Template AudioSourceExtra;  // the one-shot sound player of the items' sounds
};

// Every template above, plus the multi-ball and the fireball (SpecialBallTemplates.h) and the
// one-shot sound player (PresentTemplates.h).
PowerTemplates MakePowerTemplates();
