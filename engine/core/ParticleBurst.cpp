// ParticleBurst.cpp — spawning, moving and drawing the particles of a burst.
#include "core/ParticleBurst.h"

#include <cmath>
#include <random>

#include "core/GameObject.h"
#include "core/Time.h"

namespace Engine {

// Start scatters the particles from the object's world position, Update ages and moves them, and
// Submit draws those still young enough. Age against the lifetime setting is the one test of life
// in all three steps: spent particles stay in the vector and are skipped. Count and speed range
// are read once in Start, while lifetime, gravity, sizes and colour are read again each frame.
void ParticleBurst::Start() {
    std::mt19937 rng(uint32_t(InstanceId() * 2654435761u));
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    Vec2 origin = GetTransform().Position().xy();
    _particles.clear();
    for (int i = 0; i < _settings.count; ++i) {
        float a = unit(rng) * 6.2831853f;
        float speed = _settings.minSpeed + (_settings.maxSpeed - _settings.minSpeed) * unit(rng);
        Particle p;
        p.position = origin;
        p.velocity = {std::cos(a) * speed, std::sin(a) * speed};
        p.rotation = unit(rng) * 360.f;
        p.spin = (unit(rng) * 2 - 1) * _settings.spin;
        _particles.push_back(p);
    }
}

void ParticleBurst::Update() {
    float dt = Time::DeltaTime();
    for (Particle& p : _particles) {
        if (p.age >= _settings.lifetime) continue;
        p.age += dt;
        p.velocity.y += _settings.gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    // With a count of zero this already holds at the first Update. _done keeps a later frame from
    // asking for the destruction again.
    if (!_done && AliveCount() == 0) {
        _done = true;
        if (_autoDestroy) Destroy(&GetGameObject());
    }
}

int ParticleBurst::AliveCount() const {
    int n = 0;
    for (const Particle& p : _particles) n += p.age < _settings.lifetime ? 1 : 0;
    return n;
}

void ParticleBurst::Submit(RenderContext& context) {
    const Sprite* sprite = _material.MainTexture() ? _material.MainTexture().get() : _sprite.get();
    if (!sprite) return;
    for (const Particle& p : _particles) {
        if (p.age >= _settings.lifetime) continue;
        // A lifetime of zero never reaches this division, because age 0 already passes the test
        // above.
        float t = p.age / _settings.lifetime;
        // Fade and size are quantised so that the renderer's cached variants are reused.
        float alpha = std::ceil((1 - t) * 8.f) / 8.f;
        float size =
            std::round((_settings.startSize + (_settings.endSize - _settings.startSize) * t) * 100.f) / 100.f;
        if (size <= 0) continue;
        Render::SpriteDraw d;
        d.sprite = sprite;
        d.position = p.position;
        // Steps of 15 degrees give 24 angles a turn: 37 is drawn as 30.
        d.rotationDeg = std::round(p.rotation / 15.f) * 15.f;
        d.size = {size, size};
        d.color = _settings.color;
        d.color.a *= alpha;
        d.material = _material.Params();
        d.sortingLayer = SortingLayers::World;
        d.sortingOrder = _sortingOrder;
        d.sequence = Sequence();
        context.renderer.Submit(d);
    }
}

}  // namespace Engine
