// The long-turn hint in the play scene: the first turn past ten seconds shows it above the
// return-ball button (clear of it), in the player's language; once per save, the mark read back with
// the sqlite3 tool, and a later game on that save never shows it again.
#include <cstdio>
#include <string>

#include "PlaySceneFixture.h"
#include "SceneNames.h"
#include "board/LongTurnHintControl.h"
#include "board/PanelControl.h"
#include "ui/UI.h"

using namespace Engine;

namespace {

class LongTurnHintScene : public PlaySceneFixture {
protected:
    // The save's Config column, as the sqlite3 tool reads it.
    static std::string SavedMark() {
        const std::string save = std::string(std::getenv("BRICKVOLLEY_DATA_DIR")) + "/data.db";
        const std::string cmd =
            "sqlite3 -batch -noheader '" + save + "' 'select LongTurnHintShown from Config'";
        std::string out;
        if (FILE* p = popen(cmd.c_str(), "r")) {
            char buf[64];
            while (fgets(buf, sizeof buf, p)) out += buf;
            pclose(p);
        }
        return out;
    }

    // A MultiStream game with a stream long enough for turns past ten seconds.
    GameControl& OpenLongTurns() {
        GameControl& gc = OpenPlay(Mode::MultiStream, 0, std::nullopt, 7);
        gc.SetMaxBalls(250);
        gc.ResetBallStatus();
        Frames(5);
        return gc;
    }

    void Shoot() {
        for (auto [inject, at] : {std::pair{&Io::InputState::InjectTouchDown, Vec2{270, 420}},
                                  std::pair{&Io::InputState::InjectTouchMove, Vec2{240, 420}},
                                  std::pair{&Io::InputState::InjectTouchUp, Vec2{240, 420}}}) {
            _runtime->Input().BeginFrame();
            (_runtime->Input().*inject)(at, 0);
            _runtime->Frame(FrameSeconds);
        }
    }

    // Frames while the bubble is watched: how many of them showed it.
    int FramesShown(int n) {
        int shown = 0;
        for (int i = 0; i < n; ++i) {
            Frames(1);
            shown += Bubble()->ActiveSelf();
        }
        return shown;
    }

    GameObject* Bubble() {
        GameObject* holder = Find(ObjectNames::LongTurnHint);
        auto* hint = holder ? holder->GetComponent<LongTurnHintControl>() : nullptr;
        return hint ? hint->Bubble.Get() : nullptr;
    }

    // Lowest and highest world y of an object's rectangle (rotation included).
    static std::pair<float, float> Span(GameObject& o) {
        auto* rt = o.GetComponent<UI::RectTransform>();
        float lo = 1e9f, hi = -1e9f;
        for (const Vec3& c : rt->WorldCorners()) {
            lo = std::min(lo, c.y);
            hi = std::max(hi, c.y);
        }
        return {lo, hi};
    }
};

}  // namespace

TEST_F(LongTurnHintScene, TheFirstTurnPastTenSecondsShowsItOncePerSave) {
    GameCore::Core::Instance().SetLongTurnHintShown(false);
    GameControl& gc = OpenLongTurns();
    ASSERT_NE(Bubble(), nullptr);
    EXPECT_FALSE(Bubble()->ActiveSelf());
    auto* text = Bubble()->GetComponentInChildren<UI::Text>(true);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), GameCore::Core::Instance().Language()["long_turn_hint"]);

    Shoot();
    EXPECT_EQ(FramesShown(int(LongTurnHint::TurnSeconds * 60) - 10), 0);
    EXPECT_EQ(SavedMark(), "0\n");
    EXPECT_GT(FramesShown(15), 0) << "ten seconds of one turn";
    ASSERT_TRUE(Bubble()->ActiveSelf());
    EXPECT_EQ(SavedMark(), "1\n") << "the save knows at once";

    // Above the return-ball button, its tail stopping short of it.
    PanelControl* panel = FindObjectOfType<PanelControl>();
    ASSERT_TRUE(panel && panel->ButtonReturnBall);
    const float buttonTop = Span(panel->ButtonReturnBall->GetGameObject()).second;
    for (const char* part : {"HintBubble", "HintTail"}) {
        GameObject* o = Find(part);
        ASSERT_NE(o, nullptr) << part;
        EXPECT_GT(Span(*o).first, buttonTop) << part << " reaches down over the button";
    }

    // A pause hides it; it goes after its seconds.
    gc.OnClickPauseButton();
    EXPECT_EQ(FramesShown(30), 0);
    gc.OnClickPauseButton();
    EXPECT_GT(FramesShown(30), 0);
    FramesShown(int(LongTurnHint::ShowSeconds * 60));
    EXPECT_FALSE(Bubble()->ActiveSelf());

    // The next long turn of this game: nothing.
    ASSERT_TRUE(panel->ButtonReturnBall->Click());
    for (int i = 0; i < 600 && panel->IsReturnBallShown(); ++i) Frames(1);
    Frames(30);
    Shoot();
    EXPECT_EQ(FramesShown(int(LongTurnHint::TurnSeconds * 60) + 120), 0);

    // A later game on this save: nothing either.
    _runtime.reset();
    GameCore::Core::ResetInstance();
    OpenLongTurns();
    Shoot();
    EXPECT_EQ(FramesShown(int(LongTurnHint::TurnSeconds * 60) + 120), 0);
    EXPECT_EQ(SavedMark(), "1\n");
}
