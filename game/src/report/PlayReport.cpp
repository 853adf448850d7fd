/*
 * Gathers the state of the running game into a single JSON string. PlayReportJson pulls values
 * from the runtime, the menus, the registered sections, GameControl, tagged scene objects and the
 * advert manager, and pushes them through a JsonWriter, which places commas and escapes strings.
 * Scene, menu and section fields come first; stage, power-up, advert and board fields follow when
 * a GameControl exists. Sections live in a static list, and their functions run anew for each
 * report. Begin and End calls must pair up, as the writer doesn't check nesting.
 */
#include "report/PlayReport.h"
#include "SceneNames.h"

#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "AdManager.h"
#include "aim/BallControl.h"
#include "aim/BaseControl.h"
#include "board/GameControl.h"
#include "core/GameObject.h"
#include "core/Runtime.h"
#include "core/Transform.h"
#include "menu/SelectGameManager.h"
#include "menu/StageMenuManager.h"
#include "pieces/BrickControl.h"
#include "pieces/ItemControl.h"
#include "pieces/ItemEffects.h"

namespace {

// A minimal JSON writer: enough for flat objects and arrays of them, with commas handled.
class JsonWriter {
public:
    // Serves the root object and array elements, which have no key; inside an array Separate puts
    // the comma before the second and later elements.
    void BeginObject() {
        Separate();
        Open('{');
    }
    void BeginObject(std::string_view key) {
        Key(key);
        Open('{');
    }
    void EndObject() { Close('}'); }
    void BeginArray(std::string_view key) {
        Key(key);
        Open('[');
    }
    void EndArray() { Close(']'); }
    void Field(std::string_view key, std::string_view value) {
        Key(key);
        String(value);
    }
    // Without this overload a string literal would pick the bool one, since pointer to bool is a
    // standard conversion and beats the conversion to string_view, and the field would print true.
    void Field(std::string_view key, const char* value) { Field(key, std::string_view(value)); }
    void Field(std::string_view key, int value) {
        Key(key);
        _out += std::to_string(value);
    }
    void Field(std::string_view key, bool value) {
        Key(key);
        _out += value ? "true" : "false";
    }
    // The text goes in unescaped, so it must be one complete JSON value by itself, such as 3, "x"
    // or {"a":1}.
    void Raw(std::string_view key, std::string_view json) {
        Key(key);
        _out += json;
    }
    void Field(std::string_view key, float value) {
        Key(key);
        // Rounded so that runs that differ only in the last float bits print the same line.
        double r = std::round(double(value) * 10000.0) / 10000.0;
        // -0.00003 scales to -0.3 and rounds to negative zero, which compares equal to 0 and would
        // otherwise print as -0.0000.
        if (r == 0) r = 0;  // no "-0"
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.4f", r);
        _out += buf;
    }
    const std::string& Text() const { return _out; }

private:
    // An object or array starts with no member written yet; once closed, it is a member itself.
    void Open(char bracket) {
        _out += bracket;
        _first = true;
    }
    void Close(char bracket) {
        _out += bracket;
        _first = false;
    }
    // One flag is enough for nesting: closing an inner object sets _first to false, which is right
    // for the outer one, since that now has a member.
    void Separate() {
        if (!_first) _out += ',';
        _first = false;
    }
    // Leaves the text just after the colon, so the caller must append exactly one value or open a
    // bracket next.
    void Key(std::string_view key) {
        Separate();
        String(key);
        _out += ':';
    }
    void String(std::string_view s) {
        _out += '"';
        for (char c : s) {
            switch (c) {
                case '"':
                    _out += "\\\"";
                    break;
                case '\\':
                    _out += "\\\\";
                    break;
                case '\n':
                    _out += "\\n";
                    break;
                case '\r':
                    _out += "\\r";
                    break;
                case '\t':
                    _out += "\\t";
                    break;
                default:
                    // The cast matters where char is signed: a byte of a UTF-8 character, such as
                    // 0xC3, would be negative there, count as below 0x20 and be escaped instead of
                    // copied.
                    if (static_cast<unsigned char>(c) < 0x20) {
                        char buf[8];
                        std::snprintf(buf, sizeof buf, "\\u%04x", c);
                        _out += buf;
                    } else {
                        _out += c;
                    }
            }
        }
        _out += '"';
    }
    std::string _out;
    bool _first = true;
};

const char* PanelName(GameControl::PanelType panel) {
    // There is no default case, so a compiler can warn when an enumerator is added without a name;
    // the "?" after the switch covers values outside the enum.
    switch (panel) {
        case GameControl::PanelType::None:
            return "None";
        case GameControl::PanelType::PauseMenu:
            return "PauseMenu";
        case GameControl::PanelType::Stars:
            return "Stars";
        case GameControl::PanelType::MiniMap:
            return "MiniMap";
        case GameControl::PanelType::AllStagesClear:
            return "AllStagesClear";
        case GameControl::PanelType::RewardedAd:
            return "RewardedAd";
    }
    return "?";
}

// Board column and row slot of a world position (slot 0 just above the floor).
struct Cell {
    int column, slot;
};
// Positions are taken relative to the camera, and half a brick is subtracted so that brick centres
// fall on whole numbers. With bricks 1 wide, a centre 2.5 right of the camera gives 2.5 - 0.5 =
// column 2, and one 0.5 left of it gives column -1. Rounding to the nearest absorbs small drifts.
Cell CellOf(const GameControl& gc, Engine::Vec3 p) {
    Engine::Vec2 size = gc.BrickSize();
    Engine::Vec3 cam = gc.WpMainCamera();
    // A brick size of zero or less would make the divisions below meaningless, so such a position
    // reports as cell 0, 0.
    if (size.x <= 0 || size.y <= 0) return {0, 0};
    int column = int(std::lround((p.x - cam.x) / size.x - 0.5));
    int slot = int(std::lround((p.y - cam.y - gc.FloorPosition()) / size.y - 0.5));
    return {column, slot};
}

void WritePosition(JsonWriter& w, const GameControl& gc, Engine::Vec3 p) {
    Cell cell = CellOf(gc, p);
    w.Field("column", cell.column);
    w.Field("slot", cell.slot);
    w.Field("x", p.x);
    w.Field("y", p.y);
}

// The menus' state: the main menu's open panel; the stage select's counts and scroll offset.
void WriteMenus(JsonWriter& w) {
    if (auto* menu = Engine::FindObjectOfType<SelectGameManager>()) {
        // Indexed by the value of ShowPanel, so the names must stay in the order of its values and
        // cover each of them.
        const char* panels[] = {"None", "Exit", "Options"};
        w.Field("menuPanel", panels[int(menu->ShowPanel())]);
    }
    if (StageMenuManager* stages = StageMenuManager::Instance.Get()) {
        w.Field("playable", stages->PlayableCount());
        w.Field("locked", stages->LockedCount());
        w.Field("scrollOffset", stages->ScrollOffset());
    }
}

// Sections of the game's clients (the bot's result), in the order they were set.
std::vector<std::pair<std::string, std::function<std::string()>>>& Sections() {
    // Built on first use, so SetPlayReportSection works even when called during another file's
    // static initialisation.
    static std::vector<std::pair<std::string, std::function<std::string()>>> sections;
    return sections;
}

}  // namespace

void SetPlayReportSection(std::string key, std::function<std::string()> json) {
    for (auto& [k, f] : Sections())
        if (k == key) {
            // Assigning in place keeps the section's position in the line.
            f = std::move(json);
            return;
        }
    Sections().emplace_back(std::move(key), std::move(json));
}

std::string PlayReportJson() {
    JsonWriter w;
    w.BeginObject();
    GameControl* gc = GameControl::instance.Get();
    Engine::Runtime* rt = Engine::Runtime::CurrentOrNull();
    std::string sceneName = rt ? rt->ActiveScene().Name() : "";
    w.Field("scene", sceneName);
    // The cast selects the int overload; a wider integer would be ambiguous between int, bool and
    // float.
    if (rt) w.Field("frame", int(rt->FrameCount()));
    if (rt) WriteMenus(w);
    // Error lines logged during the run: a report with errors describes a run that went wrong.
    if (rt) w.Field("errors", int(rt->LoggedErrors()));
    // Written before the GameControl check, so sections appear outside a play scene as well.
    for (const auto& [key, json] : Sections()) w.Raw(key, json());
    if (!gc) {
        w.EndObject();
        return w.Text();
    }
    w.Field("mode", GameCore::GameModeName(gc->GameMode()));
    // NumStage counts from 0, so its value 0 is reported as stage 1.
    w.Field("stage", gc->NumStage() + 1);
    w.Field("MaxBalls", gc->MaxBalls());
    w.Field("BallStored", gc->BallStored());
    w.Field("BallReturned", gc->BallReturned());
    w.Field("ExtraBall", gc->ExtraBall());
    w.Field("ballCounter", gc->BallCounterText());
    w.Field("ballsInFlight", int(Engine::FindGameObjectsWithTag("ball").size()));
    w.Field("nextRow", gc->NextRow());
    w.Field("rowsScrolled", int(gc->ScrollCounter()));
    w.Field("activePanel", PanelName(gc->ActivePanel()));
    w.Field("paused", gc->IsGamePaused());
    w.Field("stageScore", int(gc->ScoreStage()));
    w.Field("stars", gc->StarScoreCount());
    w.Field("endlessRows", gc->RandomRowCounter());
    w.Field("won", gc->GameStageSuccess());
    // The stage's record after a result: as saved, or (saved false) the result the database
    // refused, which waits for the next save. Absent before a result.
    if (const auto& saved = gc->SavedRecord()) {
        w.BeginObject("savedRecord");
        w.Field("score", int(saved->record.Score));
        w.Field("stars", int(saved->record.Stars));
        w.Field("best", int(saved->record.Best));
        w.Field("saved", saved->saved);
        w.EndObject();
    }

    // The power-ups at work: special balls, power balls and charges, the floor, items fired.
    {
        int powerBalls = 0;
        for (Engine::GameObject* o : Engine::FindGameObjectsWithTag("ball"))
            if (auto* b = o->GetComponent<BallControl>(); b && b->HitNumber() > ItemEffects::PowerBallLimit)
                ++powerBalls;
        // Sums NumBalls over the PowerBall items not yet removed, so two items of 3 and 2 give 5
        // rather than a count of 2.
        int charges = 0;
        for (const auto& ref : gc->ListScrollItem())
            if (ItemControl* item = ref.Get();
                item && !item->IsRemoved() && item->Type() == ItemControl::ItemType::PowerBall)
                charges += item->NumBalls();
        w.Field("multiBallsInFlight", int(Engine::FindGameObjectsWithTag("multiball").size()));
        w.Field("fireBallsInFlight", int(Engine::FindGameObjectsWithTag("fireball").size()));
        w.Field("powerBallsInFlight", powerBalls);
        w.Field("powerBallCharges", charges);
        Engine::GameObject* floor = Engine::Find(ObjectNames::Floor);
        auto* box = floor ? floor->GetComponent<Engine::BoxCollider2D>() : nullptr;
        auto* base = floor ? floor->GetComponent<BaseControl>() : nullptr;
        // A missing floor or collider also reports as "trigger".
        w.Field("floor", box && !box->IsTrigger() ? "solid" : "trigger");
        w.Field("floorBounceLeft", base ? base->BounceTimeLeft() : 0.f);
        w.BeginArray("itemsFired");
        // Kinds with a count of zero are written too, so the array keeps the same length and order
        // in each report.
        for (int k = 0; k < GameCore::ItemKindCount; ++k) {
            w.BeginObject();
            w.Field("kind", GameCore::ItemKindName(GameCore::ItemKind(k)));
            w.Field("count", gc->ItemsFired(GameCore::ItemKind(k)));
            w.EndObject();
        }
        w.EndArray();
    }

    // Adverts: which provider runs and what is on screen ("" and false before the manager exists).
    {
        const Ads::AdManager* ads = Ads::AdManager::InstanceOrNull();
        w.Field("adProvider", ads ? ads->ProviderName() : std::string());
        w.Field("rewardOffer", gc->IsRewardOfferShown());
        w.Field("rewardedStatus",
                Ads::AdManager::RewardedStatusName(ads ? ads->RewardedStatus()
                                                       : Ads::AdManager::RewardedStatusType::None));
        w.Field("rewardEarned", ads ? int(ads->Earned()) : 0);
        w.Field("bannerShown", ads && ads->IsBannerShown());
        w.Field("interstitialShowing", ads && ads->InterstitialAdShowing());
    }

    w.BeginArray("bricks");
    for (const auto& ref : gc->ListScrollBrick()) {
        BrickControl* brick = ref.Get();
        // The list can still hold references to bricks that are gone or waiting for destruction;
        // skipping them limits the report to bricks that remain.
        if (!brick || brick->GetGameObject().IsDestroyQueued()) continue;
        w.BeginObject();
        WritePosition(w, *gc, brick->GetTransform().Position());
        w.Field("hits", brick->HitCounter());
        w.EndObject();
    }
    w.EndArray();

    w.BeginArray("items");
    for (const auto& ref : gc->ListScrollItem()) {
        ItemControl* item = ref.Get();
        if (!item || item->IsRemoved() || item->GetGameObject().IsDestroyQueued()) continue;
        w.BeginObject();
        WritePosition(w, *gc, item->GetTransform().Position());
        w.Field("id", item->ItemId());
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return w.Text();
}
