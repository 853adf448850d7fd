// Explosion.h — the blow-up: every brick its trigger covers in its first 0.2 s takes 1000 hits;
// then it is a harmless animation until it goes at 2 s.
//
// Contract:
//   - Cloned from MakeExplosionTemplate() at the item's position, unrotated, unscaled. Its box
//     trigger covers the item's cell and the eight around it (less a margin), clipped to the board
//     (BoardArea) when it is created, so an explosion at an edge or corner hits only board cells.
//   - The child "ExplosionFx" plays the state "Explosion" before the first frame.
//   - Hits come from the physics world's trigger contacts: no query and no allocation per brick.
#pragma once

#include "core/Engine.h"

// The explosion component.
class Explosion : public Engine::Component {
public:
    // Hits dealt to each brick the explosion covers.
    static constexpr int HitNumber = 1000;
    // Seconds during which it deals hits.
    static constexpr float ActiveSeconds = 0.2f;
    // Seconds until the object goes.
    static constexpr float LifeSeconds = 2.f;
    // Cells covered across, centred on the item's cell.
    static constexpr int CellsAcross = 3;
    // What the trigger leaves free of the outer cells' far edges, as a share of a cell.
    static constexpr float EdgeMargin = 0.1f;

    // True once the explosion no longer deals hits.
    bool IsOver() const { return _explosionOver; }

protected:
    void Awake() override;
    void Start() override;
    void OnTriggerEnter2D(Engine::Collider2D& other) override;

private:
    Engine::Routine AfterExplosion();

    bool _explosionOver = false;
};
