// The shared art and sound registry: every list the board indexes holds what its index
// convention needs, and a second play scene reuses the first registry instead of loading again.
#include <gtest/gtest.h>

#include "PlaySceneFixture.h"
#include "board/GameResource.h"

// Opens the real play scene in one-ball mode and inspects the registry reached through
// GameResource::instance. One test holds the size of its lists against the highest index in use,
// the other loads the scene again in the same runtime and compares addresses. Both call OpenPlay
// before they read the instance.
class BoardResources : public PlaySceneFixture {};

TEST_F(BoardResources, ResourceListsHoldEveryIndexTheBoardUses) {
    OpenPlay(Mode::OneBall);
    ASSERT_TRUE(GameResource::instance);
    const GameResource& r = *GameResource::instance;
    struct Case {
        const char* what;
        // A list indexed by value - 1 needs as many entries as its highest value: brick value 62
        // reads index 61, so 62 sprites are enough.
        size_t size, needed;
    };
    const Case cases[] = {
        {"BrickSprites (brick value - 1)", r.BrickSprites().size(), 62},
        {"ItemSprites (item id - 1)", r.ItemSprites().size(), 17},
        {"ItemSpritesGlow (by item kind)", r.ItemSpritesGlow().size(), 7},
        {"BrickPrefabs (shaped bricks)", r.BrickPrefabs().size(), 12},
        {"BrickParticleMaterials", r.BrickParticleMaterials().size(), 23},
        {"MiniMapSprites", r.MiniMapSprites().size(), 23},
        {"GridMenuStreaks", r.GridMenuStreaks().size(), 7},
        {"GridMenuStars (0 to 3 stars)", r.GridMenuStars().size(), 4},
        {"AudioClips (sound indices 0 to 13)", r.AudioClips().size(), 14},
    };
    for (const Case& c : cases) EXPECT_GE(c.size, c.needed) << c.what;
    for (const auto* single : {&r.Star(), &r.StarOff(), &r.SpriteButton(), &r.ExtraBallReward(), &r.Ball(),
                               &r.Sound()[0], &r.Sound()[1]})
        EXPECT_TRUE(*single);
}

TEST_F(BoardResources, ReloadingThePlaySceneKeepsTheFirstRegistry) {
    OpenPlay(Mode::OneBall);
    const GameResource* first = GameResource::instance.Get();
    ASSERT_NE(first, nullptr);
    _runtime->LoadSceneNow("GamePlay");
    // The later copy needs frames to run and be destroyed before the count below can be 1.
    Frames(2);
    EXPECT_EQ(GameResource::instance.Get(), first);
    EXPECT_EQ(Engine::FindObjectsOfType<GameResource>().size(), 1u) << "the later copy removes itself";
}
