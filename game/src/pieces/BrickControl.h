// BrickControl.h — one numbered brick of the board: its hit counter and number, the hit flash,
// the break (burst, sound, score, floating score, mini-map cell) and the one-row scroll move.
//
// Contract:
//   - Cloned by GameControl's board builder from a brick template (PieceTemplates.h), which sets
//     ParticleDestruction and HitScore; the builder calls SetData right after cloning.
//   - Hit(value) lowers the counter; at zero or below the brick destroys itself through
//     SelfDestruction(), whose effects (burst, score, floating text, mini-map) run once per brick
//     however often it is called before the object is gone at the end of the frame.
//   - Takes hits from contacts with objects tagged "ball" (their BallControl::HitNumber()) and
//     "multiball" (one per contact); every other contact is ignored.
//   - Keeps Refs to the controller and the shared impact sound; works (without sound, score or
//     mini-map) when they are gone, e.g. in tests or during scene teardown.
#pragma once

#include "core/Engine.h"
#include "pieces/ScrollStep.h"
#include "play/BreakablePiece.h"

class PlayBoard;
class PieceText;

// The brick component.
class BrickControl : public BreakablePiece {
public:
    // Burst cloned where the brick breaks (set by the template).
    Engine::Template ParticleDestruction;
    // Floating score text cloned where the brick breaks; may be unset (set by the template).
    Engine::Template HitScore;

    // Hits taken from one multi-ball contact.
    static constexpr int MultiBallHit = 1;
    // Flash blend of a surviving hit, and how long it shows.
    static constexpr float HitFlashBlend = 0.6f;
    // Seconds a hit flash lasts.
    static constexpr float HitFlashSeconds = 0.02f;

    // Configures a fresh clone: counter, controller, the kind's break material and its rotation
    // (radians), and the brick's stage cell.
    void SetData(int hitCounter, Engine::Ref<PlayBoard> instance, const Engine::Material& material,
                 float rotate, int row, int col);
    // Shows the colour-blind mark of that index (GameCore/BrickMarks.h) on the brick; -1 hides it.
    void ShowMark(int markIndex);
    // The mark shown (-1: none).
    int MarkShown() const { return _markShown; }
    // Lowers the counter by value; flashes and shows the new number, or breaks at zero or below.
    void Hit(int value);
    // Breaks the brick at once whatever its counter (effects once, destruction always).
    void SelfDestruction() override;
    // Starts a linear move from here to the absolute position `direction` in `seconds`.
    void SetScroll(float seconds, Engine::Vec3 direction);

    // Hits left.
    int HitCounter() const { return _hitCounter; }
    // The brick's stage row (mini-map).
    int Row() const { return _row; }
    // The brick's stage column (mini-map).
    int Col() const { return _col; }
    // True while a scroll move runs.
    bool IsScrolling() const { return _scroll.Active(); }
    // The brick's own break material (a copy of its kind's, rotated).
    const Engine::Material& ParticleMaterial() const { return _particleMaterial; }

protected:
    void Awake() override;
    void Update() override;
    void OnCollisionEnter2D(const Engine::Collision2D& collision) override;

private:
    void ShowCounter();
    void PlayImpactSound();

    int _hitCounter = 1;
    int _colisionCount = 0;
    int _markShown = -1;
    int _col = 0, _row = 0;
    Engine::Ref<PieceText> _hitText;
    Engine::Ref<Engine::AudioSource> _audioSource;
    Engine::Material* _material = nullptr;  // the own renderer's material: lives as long as we do
    ScrollMove _scroll;
    bool _flashing = false;
    float _flashElapsed = 0;
    Engine::Material _particleMaterial;
    int _shaderHitBlend = 0, _shaderHitColor = 0, _shaderRotateUv = 0;
    Engine::Color _powerColor{0, 1, 1, 1};
    Engine::Ref<PlayBoard> _gameControl;
};
