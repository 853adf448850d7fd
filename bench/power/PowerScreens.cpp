// bv_power_screens — pictures of each power-up at work for the README: the real "GamePlay" scene,
// headless and seeded, on a board of bricks with one item; an ordinary ball is sent up through the
// item and the frame is saved a moment after the item fires.
//
//   bv_power_screens OUTPUT_FOLDER
//
// Writes multiballs.png, fireball.png, laser_cross.png, explosion.png, floor_bounce.png,
// power_ball.png and extra_ball.png (540 x 960). Exit status 1 when an item did not fire.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "GameCore/Core.h"
#include "GameCore/ItemTable.h"
#include "GameCore/PlayLayout.h"
#include "aim/AimTemplates.h"
#include "aim/BallControl.h"
#include "board/GameControl.h"
#include "core/Engine.h"
#include "pieces/ItemControl.h"
#include "platform/Paths.h"
#include "scenes/GamePlayScene.h"

namespace {

using namespace Engine;

constexpr float FrameSeconds = 1.f / 60.f;

struct Shot {
    const char* file;
    int itemId;
    int framesAfter;  // frames between the item firing and the picture
};

// Nine rows of bricks (the lowest five on the board) with a free well in the middle, open to the
// floor; the item sits at the top of the well.
GameCore::Stage ScreenStage(int itemId) {
    GameCore::Stage s(1, 12, 9, 0, 0, 0);
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 12; ++c) {
            if (r >= 5 && c >= 3 && c <= 8) continue;
            s.brick(r, c) = 1 + (r + c) % 10;
            s.hit(r, c) = 5 + 7 * ((r * 5 + c * 3) % 9);
        }
    s.item(5, 6) = itemId;
    return s;
}

bool TakeShot(const std::filesystem::path& folder, const Shot& shot) {
    RuntimeOptions options;
    options.seed = 7;
    auto runtime = std::make_unique<Runtime>(options);
    auto renderer = Render::Renderer::Offscreen(540, 960);
    renderer->SetFontFolder(ResourceRoot() / "fonts");
    GameCore::Core& core = GameCore::Core::Instance();
    core.SetGameStages(GameCore::GameModeType::OneBall);
    core.PlayStage(0);
    GameControl::OverrideStage(ScreenStage(shot.itemId));
    runtime->LoadSceneNow("GamePlay");
    auto frame = [&](bool render) {
        runtime->Input().BeginFrame();
        runtime->Frame(FrameSeconds, render ? renderer.get() : nullptr);
    };
    frame(false);
    GameControl& gc = *GameControl::instance;
    ItemControl* item = nullptr;
    for (auto& ic : gc.ListScrollItem())
        if (ic) item = ic.Get();
    bool fired = false;
    if (item) {
        const GameCore::ItemKind kind = item->Type();
        const Vec3 at = item->GetTransform().Position();
        // From low right, so the ball's line (and the fireball's) crosses the board.
        GameObject& ball = Instantiate(MakeBallTemplate(), Vec3(at.x + 0.35f, at.y - 0.9f, 0));
        ball.GetComponent<BallControl>()->ShootTo(at, &gc, nullptr);
        for (int i = 0; i < 120 && !fired; ++i) {
            frame(false);
            fired = gc.ItemsFired(kind) > 0;
        }
        for (int i = 0; i < shot.framesAfter; ++i) frame(i + 1 == shot.framesAfter);
    }
    bool saved = fired && renderer->SavePng(folder / shot.file);
    GameControl::OverrideStage(std::nullopt);
    runtime.reset();
    GameCore::Core::ResetInstance();
    std::printf("%s: %s\n", shot.file, saved ? "written" : "item did not fire");
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bv_power_screens OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("bv_power_screens_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dataDir);
    ::setenv("BRICKVOLLEY_DATA_DIR", dataDir.c_str(), 1);
    RegisterScene("GamePlay", BuildGamePlayScene);
    const Shot shots[] = {
        {"multiballs.png", 13, 14}, {"fireball.png", 10, 24},     {"laser_cross.png", 16, 3},
        {"explosion.png", 11, 8},   {"floor_bounce.png", 12, 40}, {"power_ball.png", 9, 6},
        {"extra_ball.png", 3, 30},
    };
    bool ok = true;
    for (const Shot& s : shots) ok = TakeShot(folder, s) && ok;
    std::filesystem::remove_all(dataDir);
    return ok ? 0 : 1;
}
