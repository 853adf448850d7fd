#include "pieces/BrickControl.h"

#include <algorithm>
#include <string>

#include "aim/BallControl.h"
#include "pieces/HitScore.h"
#include "pieces/PieceTemplates.h"
#include "pieces/PieceText.h"
#include "platform/Log.h"
#include "play/PlayBoard.h"

using namespace Engine;

void BrickControl::Awake() {
    _colisionCount = 0;
    _scroll.Stop();
    // Each renderer holds its own material instance, so a flash changes this brick only.
    if (auto* sr = GetComponent<SpriteRenderer>()) _material = &sr->GetMaterial();
    _shaderHitBlend = Material::PropertyToID("_HitEffectBlend");
    _shaderHitColor = Material::PropertyToID("_HitEffectColor");
    _shaderRotateUv = Material::PropertyToID("_RotateUvAmount");
    _powerColor = Color(0, 1, 1, 1);
    _hitCounter = 1;
    _hitText = GetComponentInChildren<PieceText>(true);
    ShowCounter();
}

void BrickControl::SetData(int hitCounter, Ref<PlayBoard> instance, const Material& material, float rotate,
                           int row, int col) {
    _gameControl = instance;
    _audioSource = _gameControl ? _gameControl->AudioBrickImpact() : nullptr;
    _row = row;
    _col = col;
    // Every brick owns its copy, so bricks of different rotations burst differently.
    _particleMaterial = material;
    _particleMaterial.SetFloat(_shaderRotateUv, rotate);
    _hitCounter = hitCounter;
    ShowCounter();
}

void BrickControl::OnCollisionEnter2D(const Collision2D& collision) {
    GameObject* other = collision.gameObject;
    if (!other) return;
    if (other->CompareTag("ball")) {
        if (auto* ball = other->GetComponent<BallControl>()) Hit(ball->HitNumber());
    } else if (other->CompareTag("multiball")) {
        Hit(MultiBallHit);
    }
}

void BrickControl::ShowMark(int markIndex) {
    Transform* child = GetTransform().Find(BrickMarkName);
    auto* sr = child ? child->GetGameObject().GetComponent<SpriteRenderer>() : nullptr;
    if (!sr) return;
    const auto& marks = Resources::LoadAll<Sprite>("BrickMarks");
    if (markIndex < 0 || size_t(markIndex) >= marks.size()) {
        if (markIndex >= 0) LogWarning("BrickControl: no colour-blind mark " + std::to_string(markIndex));
        sr->SetEnabled(false);
        _markShown = -1;
        return;
    }
    sr->SetSprite(marks[size_t(markIndex)]);
    sr->SetEnabled(true);
    _markShown = markIndex;
}

void BrickControl::Hit(int value) {
    _hitCounter -= value;
    PlayImpactSound();
    if (_hitCounter <= 0) {
        SelfDestruction();
        return;
    }
    // A later hit restarts the count: the flash ends HitFlashSeconds after the last hit. A count
    // in the frame, not a routine: a beam or a blast hits dozens of bricks at once, and a routine
    // would cost each of them an allocation.
    if (_material) {
        _material->SetColor(_shaderHitColor, value == 1 ? Color(1, 1, 1, 1) : _powerColor);
        _material->SetFloat(_shaderHitBlend, HitFlashBlend);
    }
    _flashElapsed = 0;
    _flashing = true;
    ShowCounter();
}

void BrickControl::SelfDestruction() {
    PlayImpactSound();
    if (_colisionCount == 0) {
        _colisionCount = 1;
        Vec3 position = GetTransform().Position();
        if (ParticleDestruction) {
            GameObject& burst = Instantiate(ParticleDestruction, position, 0);
            if (auto* particles = burst.GetComponent<ParticleBurst>())
                particles->SetMaterial(_particleMaterial);
        }
        if (PlayBoard* gc = _gameControl.Get()) {
            if (gc->GameMode() != GameCore::GameModeType::OneStream) {
                gc->UpdateHitScore();
                if (HitScore) {
                    GameObject& text = Instantiate(HitScore, position, 0);
                    auto* sr = GetComponent<SpriteRenderer>();
                    float half = sr ? sr->GetBounds().size.y * 0.5f : 0.f;
                    if (auto* score = text.GetComponent<::HitScore>()) score->SetData(gc->HitScore(), half);
                }
            }
            gc->EraseMiniMapCell(_row, _col, true);
        }
        // The brick goes at the end of the frame; its outline goes now, so that no ball of a later
        // physics step in this frame bounces off a broken brick (a frame runs more steps at x4).
        for (Collider2D* c : GetGameObject().GetComponents<Collider2D>()) c->SetEnabled(false);
    }
    Destroy(&GetGameObject());
}

void BrickControl::SetScroll(float seconds, Vec3 direction) {
    _scroll.Start(GetTransform(), seconds, direction);
}

void BrickControl::Update() {
    if (_flashing) {
        _flashElapsed += Time::DeltaTime();
        if (_flashElapsed >= HitFlashSeconds) {
            _flashing = false;
            if (_material) _material->SetFloat(_shaderHitBlend, 0);
        }
    }
    _scroll.Step(GetTransform());
}

void BrickControl::ShowCounter() {
    if (PieceText* text = _hitText.Get()) text->SetText(std::to_string(_hitCounter));
}

void BrickControl::PlayImpactSound() {
    // One impact sound at a time across all bricks: a hit while it plays adds none.
    if (AudioSource* source = _audioSource.Get())
        if (!source->IsPlaying()) source->Play();
}
