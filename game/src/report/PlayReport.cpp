#include "report/PlayReport.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "AdManager.h"
#include "board/GameControl.h"
#include "core/GameObject.h"
#include "core/Runtime.h"
#include "core/Transform.h"
#include "pieces/BrickControl.h"
#include "pieces/ItemControl.h"

namespace {

// A minimal JSON writer: enough for flat objects and arrays of them, with commas handled.
class JsonWriter {
public:
    void BeginObject() { Separate(); _out += '{'; _first = true; }
    void EndObject() { _out += '}'; _first = false; }
    void BeginArray(std::string_view key) { Key(key); _out += '['; _first = true; }
    void EndArray() { _out += ']'; _first = false; }
    void Field(std::string_view key, std::string_view value) { Key(key); String(value); }
    void Field(std::string_view key, const char* value) { Field(key, std::string_view(value)); }
    void Field(std::string_view key, int value) { Key(key); _out += std::to_string(value); }
    void Field(std::string_view key, bool value) { Key(key); _out += value ? "true" : "false"; }
    void Field(std::string_view key, float value) {
        Key(key);
        // Rounded so that runs that differ only in the last float bits print the same line.
        double r = std::round(double(value) * 10000.0) / 10000.0;
        if (r == 0) r = 0;  // no "-0"
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.4f", r);
        _out += buf;
    }
    const std::string& Text() const { return _out; }

private:
    void Separate() {
        if (!_first) _out += ',';
        _first = false;
    }
    void Key(std::string_view key) {
        Separate();
        String(key);
        _out += ':';
    }
    void String(std::string_view s) {
        _out += '"';
        for (char c : s) {
            switch (c) {
                case '"': _out += "\\\""; break;
                case '\\': _out += "\\\\"; break;
                case '\n': _out += "\\n"; break;
                case '\r': _out += "\\r"; break;
                case '\t': _out += "\\t"; break;
                default:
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

const char* ModeName(GameControl::GameModeType mode) {
    switch (mode) {
        case GameControl::GameModeType::OneBall: return "OneBall";
        case GameControl::GameModeType::OneStream: return "OneStream";
        case GameControl::GameModeType::MultiStream: return "MultiStream";
    }
    return "?";
}

const char* PanelName(GameControl::PanelType panel) {
    switch (panel) {
        case GameControl::PanelType::None: return "None";
        case GameControl::PanelType::PauseMenu: return "PauseMenu";
        case GameControl::PanelType::Stars: return "Stars";
        case GameControl::PanelType::MiniMap: return "MiniMap";
        case GameControl::PanelType::AllStagesClear: return "AllStagesClear";
        case GameControl::PanelType::RewardedAd: return "RewardedAd";
    }
    return "?";
}

// Board column and row slot of a world position (slot 0 just above the floor).
struct Cell {
    int column, slot;
};
Cell CellOf(const GameControl& gc, Engine::Vec3 p) {
    Engine::Vec2 size = gc.BrickSize();
    Engine::Vec3 cam = gc.WpMainCamera();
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

}  // namespace

std::string PlayReportJson() {
    JsonWriter w;
    w.BeginObject();
    GameControl* gc = GameControl::instance.Get();
    Engine::Runtime* rt = Engine::Runtime::CurrentOrNull();
    std::string sceneName = rt ? rt->ActiveScene().Name() : "";
    w.Field("scene", sceneName);
    if (rt) w.Field("frame", int(rt->FrameCount()));
    if (!gc) {
        w.EndObject();
        return w.Text();
    }
    w.Field("mode", ModeName(gc->GameMode()));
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

    // Adverts: which provider runs and what is on screen ("" and false before the manager exists).
    {
        const Ads::AdManager* ads = Ads::AdManager::InstanceOrNull();
        w.Field("adProvider", ads ? ads->ProviderName() : std::string());
        w.Field("rewardOffer", gc->IsRewardOfferShown());
        w.Field("rewardedStatus", Ads::AdManager::RewardedStatusName(
                                      ads ? ads->RewardedStatus() : Ads::AdManager::RewardedStatusType::None));
        w.Field("rewardEarned", ads ? int(ads->Earned()) : 0);
        w.Field("bannerShown", ads && ads->IsBannerShown());
        w.Field("interstitialShowing", ads && ads->InterstitialAdShowing());
    }

    w.BeginArray("bricks");
    for (const auto& ref : gc->ListScrollBrick()) {
        BrickControl* brick = ref.Get();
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
