// ParticleBurst.h — a simple particle burst: a number of small sprites fly out from the object,
// fall with gravity and fade, then the object destroys itself.
//
// Contract:
//   - The burst starts when the component starts (its first frame). Particles move in world space
//     with the scaled frame time (time scale 0 freezes them).
//   - The particle image is the material's main texture when it has one, else Sprite(); the
//     material's properties (e.g. "_RotateUvAmount") are applied to every particle.
//   - Particles use their own random source, seeded from the object's id, so a burst never changes
//     the game's shared random sequence.
//   - With AutoDestroy (the default) the object is destroyed when the last particle has faded.
#pragma once

#include <vector>

#include "core/Renderable.h"
#include "core/SpriteRenderer.h"

namespace Engine {

// Settings of a burst.
struct ParticleSettings {
    int count = 12;                         // particles
    float minSpeed = 1.5f, maxSpeed = 4.f;  // initial speed range (world units/s)
    float lifetime = 0.6f;                  // seconds until a particle has faded out
    float gravity = -9.8f;                  // vertical acceleration (world units/s²)
    float startSize = 0.12f;                // particle size (world units, square)
    float endSize = 0.04f;                  // size at the end of its life
    Color color{1, 1, 1, 1};                // tint
    float spin = 360;                       // maximum spin, degrees per second (random sign)
};

// The burst component.
class ParticleBurst : public Renderable {
public:
    // The settings (change them before the burst starts).
    ParticleSettings& Settings() { return _settings; }
    // The particle sprite used when the material has no main texture.
    const SpritePtr& GetSprite() const { return _sprite; }
    // Sets the particle sprite.
    void SetSprite(SpritePtr sprite) { _sprite = std::move(sprite); }
    // The burst's material (a copy owned by this burst).
    Material& GetMaterial() { return _material; }
    // Replaces the material with a copy of m.
    void SetMaterial(const Material& m) { _material = m; }
    // Draw order inside the world layer.
    int SortingOrder() const { return _sortingOrder; }
    // Sets the draw order.
    void SetSortingOrder(int order) { _sortingOrder = order; }
    // Whether the object is destroyed when the burst is over (true by default).
    bool AutoDestroy() const { return _autoDestroy; }
    // Sets auto-destruction.
    void SetAutoDestroy(bool on) { _autoDestroy = on; }
    // Particles still alive.
    int AliveCount() const;

    void Submit(RenderContext& context) override;

protected:
    void Start() override;
    void Update() override;

private:
    struct Particle {
        Vec2 position, velocity;
        float rotation = 0, spin = 0, age = 0;
    };
    ParticleSettings _settings;
    SpritePtr _sprite;
    Material _material;
    std::vector<Particle> _particles;
    int _sortingOrder = 0;
    bool _autoDestroy = true;
    bool _done = false;
};

}  // namespace Engine
