// GameResource.h — the process-wide registry of the art, templates and sounds the scenes share,
// plus the stage-select star list and the fixed part of the physics layer collision table.
//
// Contract:
//   - Put it on a root object of the first scene. Its creation loads everything once, switches the
//     fixed layer pairs off and keeps its object across scene loads; a registry created later (a
//     scene that holds another copy) destroys its own object at creation, so every scene sees the
//     first instance (GameResource::instance).
//   - The lists are read-only after creation; index conventions: brick value − 1, item id − 1,
//     item type for the glows, sound index for the clips, stars earned for GridMenuStars.
//   - A missing asset throws Engine::ResourceError out of creation (the object then stays without
//     data; instance is not set).
//   - Main thread only.
#pragma once

#include <array>
#include <vector>

#include "core/Engine.h"

// The resource registry component.
class GameResource : public Engine::Component {
public:
    // The first live registry (tests false when none).
    static Engine::Ref<GameResource> instance;

    // Brick sprites, index = brick value − 1 ("BrickAtlas").
    const std::vector<Engine::SpritePtr>& BrickSprites() const { return _brickSprites; }
    // Item sprites, index = item id − 1 ("ItemAtlas").
    const std::vector<Engine::SpritePtr>& ItemSprites() const { return _itemSprites; }
    // Item glow sprites by item type ("ItemBallGlowAtlas").
    const std::vector<Engine::SpritePtr>& ItemSpritesGlow() const { return _itemSpriteGlow; }
    // The 12 shaped-brick templates ("BrickPrefabs").
    const std::vector<Engine::Template>& BrickPrefabs() const { return _brickPrefabs; }
    // The 23 brick break-effect materials ("BrickParticlesMaterial").
    const std::vector<Engine::Material>& BrickParticleMaterials() const { return _brickParticleMaterials; }
    // An unlocked stage button ("ButtonMenu").
    const Engine::SpritePtr& SpriteButton() const { return _spriteButton; }
    // An earned star ("Star").
    const Engine::SpritePtr& Star() const { return _star; }
    // A star not earned ("StarOff").
    const Engine::SpritePtr& StarOff() const { return _starOff; }
    // Sound button images: [0] on ("Sound1"), [1] off ("SoundOff1").
    const std::array<Engine::SpritePtr, 2>& Sound() const { return _sound; }
    // The 23 mini-map cell sprites ("MiniBrick").
    const std::vector<Engine::SpritePtr>& MiniMapSprites() const { return _miniMapSprites; }
    // Sound effects by index ("Audio").
    const std::vector<Engine::AudioClipPtr>& AudioClips() const { return _audioClips; }
    // Path pieces of the stage-select grid ("GridMenuStreak").
    const std::vector<Engine::SpritePtr>& GridMenuStreaks() const { return _gridMenuStreak; }
    // Star strips of the stage buttons, index = stars earned ("GridMenuStar").
    const std::vector<Engine::SpritePtr>& GridMenuStars() const { return _gridMenuStar; }
    // Look of reward balls and of the ball counter during a reward ("ExtraBallReward").
    const Engine::SpritePtr& ExtraBallReward() const { return _extraBallReward; }
    // The ordinary ball counter image ("ball").
    const Engine::SpritePtr& Ball() const { return _ball; }
    // Stars earned per stage of the current mode (0 for stages never won).
    const std::vector<int>& DataStars() const { return _dataStars; }
    // Refills DataStars from the player database.
    void UpdatePlayerStarsMenu();

    // Switches off the fixed layer pairs (balls never meet balls, and the rest of the table).
    static void ApplyLayerCollisionTable();

protected:
    void Awake() override;

private:
    std::vector<Engine::SpritePtr> _brickSprites, _itemSprites, _itemSpriteGlow, _miniMapSprites,
        _gridMenuStreak, _gridMenuStar;
    std::vector<Engine::Template> _brickPrefabs;
    std::vector<Engine::Material> _brickParticleMaterials;
    Engine::SpritePtr _spriteButton, _star, _starOff, _extraBallReward, _ball;
    std::array<Engine::SpritePtr, 2> _sound;
    std::vector<Engine::AudioClipPtr> _audioClips;
    std::vector<int> _dataStars;
};
