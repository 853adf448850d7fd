// GameResource.cpp — loading the shared art and sound once per process, the layer table.
#include "board/GameResource.h"

#include "AdManager.h"
#include "AdTypes.h"
#include "GameCore/Core.h"
#include "GameCore/PhysicsLayers.h"
#include "GameCore/PlayLayout.h"
#include "board/GameControlText.h"
#include "pieces/PieceTemplates.h"

using namespace Engine;

Ref<GameResource> GameResource::instance;

void GameResource::ApplyLayerCollisionTable() {
    // Balls never meet balls; the other pairs belong to layers the later effects use.
    for (const auto& p : GameCore::PhysicsLayers::IgnoredPairs)
        Physics2D::IgnoreLayerCollision(p.a, p.b, true);
    // Bricks and items sit on the board's cells, from the floor's top up past the slot rows enter at.
    Physics2D::SetStaticGrid({-GamePlayLayout::ViewHalfWidth, GamePlayLayout::FloorTop},
                             {GamePlayLayout::Cell, GamePlayLayout::Cell}, GamePlayLayout::Columns, 32);
}

void GameResource::Awake() {
    if (instance && instance.Get() != this) {
        // A later scene's copy: the first registry stays the only one.
        Destroy(&GetGameObject());
        return;
    }
    _brickSprites = Resources::LoadAll<Sprite>("BrickAtlas");
    _itemSprites = Resources::LoadAll<Sprite>("ItemAtlas");
    _itemSpriteGlow = Resources::LoadAll<Sprite>("ItemBallGlowAtlas");
    _brickPrefabs = LoadShapedBrickTemplates();
    _brickParticleMaterials = Resources::LoadAll<Material>("BrickParticlesMaterial");
    _spriteButton = Resources::Load<Sprite>("ButtonMenu");
    _star = Resources::Load<Sprite>("Star");
    _starOff = Resources::Load<Sprite>("StarOff");
    _sound = {Resources::Load<Sprite>("Sound1"), Resources::Load<Sprite>("SoundOff1")};
    _miniMapSprites = Resources::LoadAll<Sprite>("MiniBrick");
    _audioClips = Resources::LoadAll<AudioClip>("Audio");
    _gridMenuStreak = Resources::LoadAll<Sprite>("GridMenuStreak");
    _gridMenuStar = Resources::LoadAll<Sprite>("GridMenuStar");
    _extraBallReward = Resources::Load<Sprite>("ExtraBallReward");
    _ball = Resources::Load<Sprite>("ball");
    _dataStars.clear();
    instance = this;

    ApplyLayerCollisionTable();
    // The adverts speak the player's language: their own catalogue words and the views' words.
    Ads::AdWords words;
    words.language = GameCore::Core::Instance().LanguageName();
    words.badge = GameText("ad_badge");
    words.rewardIn = GameText("ad_reward_in");
    words.rewardEarned = GameText("ad_reward_earned");
    Ads::SetAdWords(std::move(words));
    // No advert of the endless mode while the player is in it.
    Ads::AdManager::SetPlayingSource([] {
        return GameCore::Core::Instance().GameMode() == GameCore::GameModeType::OneStream
                   ? std::string("endless")
                   : std::string();
    });
    DontDestroyOnLoad(GetGameObject());
}

void GameResource::UpdatePlayerStarsMenu() {
    GameCore::Core::Instance().GetPlayerStars(_dataStars);
}
