// GamePlayScene.cpp — the play scene's objects: world (camera, background, floor, walls, sensor
// lines), the canvas (HUD at the top and bottom, then the panels, drawn in that order), the audio
// sources, the resource registry and the GameControl object with its templates.
//
// Sections: constants · templates · world · HUD · panels · audio · controller · builder.
#include "scenes/GamePlayScene.h"
#include "SceneNames.h"

#include "GameCore/PhysicsLayers.h"
#include "GameCore/SortingOrders.h"
#include "aim/AimTemplates.h"
#include "board/GameControl.h"
#include "board/GameResource.h"
#include "board/LongTurnHintControl.h"
#include "board/PanelControl.h"
#include "board/SpeedButton.h"
#include "pieces/LineLimit.h"
#include "pieces/PieceTemplates.h"
#include "present/AnimationDestroy.h"
#include "present/CameraControl.h"
#include "present/StarAnimation.h"
#include "scenes/SceneKit.h"
#include "ui/UI.h"

using namespace Engine;
using namespace GamePlayLayout;
using namespace SceneKit;

namespace {

// ==== constants ===============================================================================

namespace Order = GameCore::SortingOrders;
// The prize stars: each spins in, then a copy of it swells and fades while the next one starts.
constexpr float StarSpinSeconds = 0.45f;
constexpr float StarZoomSeconds = 0.4f;
// The "Panel" sprite's rim and, near its lower edge, its fill: the long-turn hint's tail matches them.
constexpr Color HintRim{0.18f, 0.333f, 0.518f, 1};
constexpr Color HintFill{0.11f, 0.133f, 0.325f, 1};
// Canvas units per world unit: the 1080-unit canvas spans the view's width.
constexpr float CanvasUnitsPerWorldUnit = 1080.f / (2 * ViewHalfWidth);

// ==== templates =============================================================================

Template MakeStarGlowTemplate() {
    return {"StarGlow", [](GameObject& o) {
                auto& sr = o.AddComponent<SpriteRenderer>();
                sr.SetSprite(SceneSprite("StarGlow"));
                sr.SetSortingLayer(SortingLayers::Overlay);
                sr.SetSortingOrder(Order::OverlayEffect);
                o.AddComponent<Animator>().AddState(FadeZoom("StarGlowZoom", 0.6f, 0.2f, 1.2f, true, o));
            }};
}

// The prize star of the end-of-stage message: "StarSpin" turns and grows it in, and its end asks
// for the zoom and the next star; "StarZoom" is the copy that swells and fades on top of it.
Template MakeStarPrizeTemplate() {
    return {"StarPrize", [](GameObject& o) {
                o.SetTag("starprize");
                auto& sr = o.AddComponent<SpriteRenderer>();
                sr.SetSprite(SceneSprite("StarPrize"));
                sr.SetSortingLayer(SortingLayers::Overlay);
                sr.SetSortingOrder(Order::OverlayEffect);
                auto& chain = o.AddComponent<StarAnimation>();
                chain.StarPrizeObject = MakeStarPrizeTemplate();
                AnimState spin;
                spin.name = "StarSpin";
                spin.length = StarSpinSeconds;
                spin.tracks.push_back({"",
                                       AnimProperty::Rotation,
                                       {AnimTrack::Key(0, -360.f), AnimTrack::Key(StarSpinSeconds, 0.f)}});
                spin.tracks.push_back(
                    {"",
                     AnimProperty::LocalScale,
                     {AnimTrack::Key(0, Vec3(0, 0, 1)), AnimTrack::Key(StarSpinSeconds, Vec3(1, 1, 1))}});
                Ref<StarAnimation> next(&chain);
                spin.events.push_back({StarSpinSeconds, [next] {
                                           if (next) next->ZoomAnimation();
                                       }});
                auto& anim = o.AddComponent<Animator>();
                anim.AddState(std::move(spin));
                anim.AddState(FadeZoom("StarZoom", StarZoomSeconds, 1.f, 1.8f, true, o));
            }};
}

Template MakeBallRewardTemplate() {
    return {"BallReward", [](GameObject& o) {
                auto& sr = o.AddComponent<SpriteRenderer>();
                sr.SetSprite(SceneSprite("RewardBurst"));
                sr.SetSortingLayer(SortingLayers::Overlay);
                sr.SetSortingOrder(Order::OverlayEffect);
                o.AddComponent<Animator>().AddState(FadeZoom("BallReward", 0.8f, 0.3f, 1.6f, true, o));
            }};
}

Template MakeMiniBrickTemplate() {
    // The sprite is set per cell by the mini map; the cell draws above the map's panel.
    return {"MiniBrick", [](GameObject& o) {
                auto& sr = o.AddComponent<SpriteRenderer>();
                sr.SetSortingLayer(SortingLayers::Overlay);
                sr.SetSortingOrder(Order::MiniMap);
            }};
}

Template MakeMiniMapTargetTemplate() {
    return {"MiniMapTarget", [](GameObject& o) {
                auto& sr = o.AddComponent<SpriteRenderer>();
                sr.SetSprite(SceneSprite("MiniMapTarget"));
                sr.SetSortingLayer(SortingLayers::Overlay);
                sr.SetSortingOrder(Order::MiniMapTarget);
                sr.SetColor({1, 1, 1, 0.9f});
            }};
}

// ==== world =================================================================================

struct World {
    Ref<LineLimit> lineAlert, lineEnd;
};

SpriteRenderer& AddWorldSprite(GameObject& o, SpritePtr sprite, int order) {
    auto& sr = o.AddComponent<SpriteRenderer>();
    sr.SetSprite(std::move(sprite));
    sr.SetSortingOrder(order);
    return sr;
}

World BuildWorld() {
    World w;
    GameObject& cam = CreateObject("Main Camera");
    cam.GetTransform().SetPosition(Vec3(0, 0, -10));
    auto& camera = cam.AddComponent<Camera>();
    camera.SetOrthographicSize(5);
    camera.SetBackgroundColor(Navy);
    cam.AddComponent<CameraControl>();  // a view 5.625 × 10 units on any screen

    // The board behind the bricks, between the floor and the top wall.
    const float boardHeight = WallTopLowerEdge - FloorTop;
    GameObject& board = CreateObject("Board");
    board.GetTransform().SetPosition(Vec3(0, FloorTop + boardHeight / 2, 0));
    auto& bsr = AddWorldSprite(board, SceneSprite("WhiteSquare"), Order::Background);
    bsr.SetDrawMode(DrawMode::Sliced);
    bsr.SetSize({2 * ViewHalfWidth, boardHeight});
    bsr.SetColor(BoardNavy);

    GameObject& floor = CreateObject(ObjectNames::Floor);
    floor.GetTransform().SetPosition(Vec3(0, FloorBottom + FloorHeight / 2, 0));
    SetUpFloor(floor);

    // Side walls just outside the view; their glow strip shows along the edge.
    const float wallHeight = 12;
    for (int side = -1; side <= 1; side += 2) {
        GameObject& wall = CreateObject(side < 0 ? "WallLeft" : "WallRight");
        wall.SetLayer(GameCore::PhysicsLayers::Board);
        wall.GetTransform().SetPosition(Vec3(float(side) * (ViewHalfWidth + 0.25f), 0, 0));
        wall.AddComponent<BoxCollider2D>().SetSize({0.5f, wallHeight});
        GameObject& strip = CreateObject("Strip", &wall.GetTransform());
        strip.GetTransform().SetPosition(
            Vec3(float(side) * (ViewHalfWidth + 0.02f), (FloorTop + WallTopLowerEdge) / 2, 0));
        auto& sr = AddWorldSprite(strip, SceneSprite("WallSide"), Order::Wall);
        sr.SetDrawMode(DrawMode::Sliced);
        sr.SetSize({0.125f, boardHeight});
        sr.SetFlipX(side > 0);
    }

    // The top wall: its lower edge closes the board at the top of slot 14; rows enter behind it.
    const float topHeight = 5 - WallTopLowerEdge;
    GameObject& top = CreateObject(ObjectNames::WallTop);
    top.SetLayer(GameCore::PhysicsLayers::Board);
    top.GetTransform().SetPosition(Vec3(0, WallTopLowerEdge + topHeight / 2, 0));
    top.AddComponent<BoxCollider2D>().SetSize({2 * ViewHalfWidth + 1, topHeight});
    auto& tsr = AddWorldSprite(top, SceneSprite("WallTop"), Order::Wall);
    tsr.SetDrawMode(DrawMode::Sliced);
    tsr.SetSize({2 * ViewHalfWidth, topHeight});

    GameObject& alert = CreateObject("LineAlert");
    alert.GetTransform().SetPosition(Vec3(-ViewHalfWidth, SlotY(1), 0));
    AddLineLimit(alert, false);
    w.lineAlert = alert.GetComponent<LineLimit>();
    GameObject& end = CreateObject("LineEnd");
    end.GetTransform().SetPosition(Vec3(-ViewHalfWidth, SlotY(0), 0));
    AddLineLimit(end, true);
    w.lineEnd = end.GetComponent<LineLimit>();
    return w;
}

// ==== HUD ===================================================================================

struct Hud {
    Ref<UI::Button> pause, miniMap, reward, returnBall;
    Ref<LongTurnHintControl> hint;
};

void BuildStarBars(Transform& scorePanel) {
    // Three bars side by side at the top, a star at the right end of each. They belong to the
    // stage modes' score panel, so the endless mode hides them with it; positions are from the
    // panel's top-left corner.
    const float barW = 100, barH = 22, gap = 26, starSize = 42;
    const float x0 = 250;  // left end of the first bar, right of the stage and score labels
    for (int i = 0; i < 3; ++i) {
        const float x = x0 + float(i) * (barW + gap);
        const std::string n = std::to_string(i + 1);
        GameObject& back =
            UiAt(("StarBarBack" + n).c_str(), scorePanel, {0, 1}, {x, -60}, {barW, barH}, {0, 0.5f});
        AddImage(back, SceneSprite("StarBarBack"), {1, 1, 1, 1}, UI::Image::Type::Sliced)
            .SetRaycastTarget(false);
        GameObject& bar =
            UiAt(ObjectNames::ImageStarLevel[i], scorePanel, {0, 1}, {x, -60}, {barW, barH}, {0, 0.5f});
        auto& img = AddImage(bar, SceneSprite("StarBar"), {1, 1, 1, 1}, UI::Image::Type::Sliced);
        img.SetRaycastTarget(false);
        img.GetMaterial().SetFloat("_ClipUvRight", 1);
        const Vec2 starAt{x + barW, -60};
        GameObject& off = UiAt(("StarOff" + n).c_str(), scorePanel, {0, 1}, starAt, {starSize, starSize});
        AddImage(off, SceneSprite("StarSmallOff")).SetRaycastTarget(false);
        GameObject& glow =
            UiAt(ObjectNames::ImageStarGlow[i], scorePanel, {0, 1}, starAt, {starSize, starSize});
        auto& g = AddImage(glow, SceneSprite("StarSmall"));
        g.SetRaycastTarget(false);
        g.SetEnabled(false);
    }
}

Hud BuildHud(Transform& canvas) {
    Hud h;
    // Top: the strip between the advert banner (the top BannerHeight units of the screen) and the
    // board's top wall: stage and score (stage modes) or rows and best (endless) at the left, the
    // pause and mini-map buttons side by side at the right.
    const float top = -(BannerHeight + 8);
    GameObject& stage = UiAt(ObjectNames::PanelScoreStage, canvas, {0, 1}, {36, top}, {620, 120}, {0, 1});
    AddText(UiObject(ObjectNames::TextStage, stage.GetTransform(), {0, 1}, {0, 1}, {0, 1}, {0, 0}, {330, 50}),
            "", 40, {1, 1, 1, 1}, UI::TextAnchor::UpperLeft);
    AddText(UiObject(ObjectNames::TextScoreStage, stage.GetTransform(), {0, 1}, {0, 1}, {0, 1}, {0, -50},
                     {330, 70}),
            "0", 60, Gold, UI::TextAnchor::UpperLeft);
    GameObject& endless = UiAt(ObjectNames::PanelScoreEndLess, canvas, {0, 1}, {36, top}, {620, 120}, {0, 1});
    // Labelled ("Rows 12", "Best 30"): the endless strip has no star bars, so the labels take the
    // panel's width.
    AddText(UiObject(ObjectNames::TextScoreEndLess, endless.GetTransform(), {0, 1}, {0, 1}, {0, 1}, {0, 0},
                     {600, 70}),
            "0", 60, Gold, UI::TextAnchor::UpperLeft);
    AddText(UiObject(ObjectNames::TextBestScore, endless.GetTransform(), {0, 1}, {0, 1}, {0, 1}, {0, -70},
                     {600, 46}),
            "0", 36, {1, 1, 1, 0.8f}, UI::TextAnchor::UpperLeft);

    BuildStarBars(stage.GetTransform());

    GameObject& pause = UiAt("ButtonPause", canvas, {1, 1}, {-36, top - 6}, {100, 100}, {1, 1});
    h.pause = &AddButton(pause, "ButtonRound", "IconPause", 60);
    GameObject& map = UiAt("ButtonMiniMap", canvas, {1, 1}, {-156, top - 6}, {100, 100}, {1, 1});
    h.miniMap = &AddButton(map, "ButtonRound", "IconMap", 60);

    // Bottom: ball counter at the left, return-ball button at the right, the reward offer between.
    GameObject& ballImage = UiAt(ObjectNames::BallImage, canvas, {0, 0}, {66, 92}, {48, 48});
    AddImage(ballImage, Resources::Load<Sprite>("ball")).SetRaycastTarget(false);
    AddText(UiAt(ObjectNames::BallCounter, canvas, {0, 0}, {104, 92}, {360, 70}, {0, 0.5f}), "x1", 46,
            {1, 1, 1, 1}, UI::TextAnchor::MiddleLeft);

    GameObject& ret = UiAt("ButtonReturnBall", canvas, {1, 0}, {-84, 92}, {110, 110});
    h.returnBall = &AddButton(ret, "ButtonRound", "IconReturnBall", 66);
    auto& anim = ret.AddComponent<Animator>();
    AnimState show;
    show.name = "ButtonReturnBallShow";
    show.length = 0.15f;
    show.tracks.push_back({"",
                           AnimProperty::LocalScale,
                           {AnimTrack::Key(0, Vec3(0, 0, 1)), AnimTrack::Key(0.15f, Vec3(1, 1, 1))}});
    AnimState hide;
    hide.name = "ButtonReturnBallHide";
    hide.length = 0.1f;
    hide.tracks.push_back({"",
                           AnimProperty::LocalScale,
                           {AnimTrack::Key(0, Vec3(1, 1, 1)), AnimTrack::Key(0.1f, Vec3(0, 0, 1))}});
    Ref<GameObject> retRef(&ret);
    hide.events.push_back({0.1f, [retRef] {
                               if (retRef) retRef->SetActive(false);
                           }});
    anim.AddState(std::move(show));
    anim.AddState(std::move(hide));

    // Fast-forward, left of the return-ball button; its holder stays active to drive the speed.
    GameObject& speedHolder = UiAt("SpeedControl", canvas, {1, 0}, {-214, 92}, {120, 110});
    GameObject& speed = UiAt("ButtonSpeed", speedHolder.GetTransform(), {0.5f, 0.5f}, {0, 0}, {120, 110});
    speedHolder.AddComponent<SpeedButton>().Button = &AddButton(speed, "ButtonRound", "", 0, "x1", 46);

    // The long-turn hint: a bubble in the strip above the speed and return-ball buttons, its tail
    // pointing down at the return-ball button and stopping short of it. The tail is two squares
    // turned to diamonds: the rim's colour behind the bubble, the fill's in front of it, so the
    // bubble's rim opens into the tail. Nothing of it takes touches.
    GameObject& hintHolder = UiStretch(ObjectNames::LongTurnHint, canvas);
    GameObject& bubble = UiAt("HintBubble", hintHolder.GetTransform(), {1, 0}, {-24, 168}, {680, 88}, {1, 0});
    auto diamond = [&](const char* name, float size, Color color) {
        GameObject& d = UiAt(name, bubble.GetTransform(), {1, 0}, {-60, 0}, {size, size});
        d.GetTransform().SetLocalRotation(45);
        AddImage(d, SceneSprite("WhiteSquare"), color).SetRaycastTarget(false);
    };
    diamond("HintTail", 26, HintRim);
    AddImage(UiStretch("Face", bubble.GetTransform()), SceneSprite("Panel"), {1, 1, 1, 1},
             UI::Image::Type::Sliced)
        .SetRaycastTarget(false);
    diamond("HintTailFill", 21, HintFill);
    // The text keeps clear of the rim: inset 18 units at the sides, 6 at the top and bottom.
    GameObject& hintLabel =
        UiObject("Text", bubble.GetTransform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-36, -12});
    auto& hintText = AddText(hintLabel, "", 32, PanelText);
    hintText.SetBestFit(true);
    hintText.SetBestFitMinSize(22);
    h.hint = &hintHolder.AddComponent<LongTurnHintControl>();
    h.hint->Bubble = &bubble;
    h.hint->Label = &hintText;

    // The offer stays below the play band (a touch there would start an aim) and right of the
    // ball counter's label.
    GameObject& ad = UiAt(ObjectNames::AdImage, canvas, {0.5f, 0}, {150, 105}, {440, 80});
    AddImage(ad, SceneSprite("Panel"), {1, 1, 1, 0.95f}, UI::Image::Type::Sliced);
    auto& adText = AddText(UiStretch("Text", ad.GetTransform()), "", 32, PanelText);
    adText.SetBestFit(true);
    adText.SetBestFitMinSize(20);
    // The offer pops in: a short overshoot of its scale.
    AnimState adMessage;
    adMessage.name = "AdMessage";
    adMessage.length = 0.35f;
    adMessage.tracks.push_back(
        {"",
         AnimProperty::LocalScale,
         {AnimTrack::Key(0, Vec3(0.2f, 0.2f, 1)), AnimTrack::Key(0.2f, Vec3(1.08f, 1.08f, 1)),
          AnimTrack::Key(0.35f, Vec3(1, 1, 1))}});
    ad.AddComponent<Animator>().AddState(std::move(adMessage));
    GameObject& reward = UiAt("ButtonReward", canvas, {0.5f, 0}, {-170, 105}, {150, 80});
    h.reward = &AddButton(reward, "ButtonGold", "", 0, "+1", 40);
    return h;
}

// ==== panels ================================================================================

struct PanelButtons {
    Ref<UI::Button> sound, menu, retry, resume, endMessage, miniMapClose, allStagesClose;
};

void BuildPanels(Transform& canvas, PanelButtons& b) {
    // Pause: its texts in child order are the sound label, then the three menu entries.
    GameObject& pause = PanelRoot(ObjectNames::PanelPause, canvas);
    GameObject& pbox = PanelBox("PanelPauseBox", pause.GetTransform(), {0, 0}, {780, 860});
    const float rows[4] = {270, 90, -90, -270};
    GameObject& sound = UiAt("ButtonSound", pbox.GetTransform(), {0.5f, 0.5f}, {0, rows[0]}, {600, 140});
    b.sound = &AddButton(sound, "Button", "IconOptions", 80, "", 46);
    GameObject& menu = UiAt("ButtonMenu", pbox.GetTransform(), {0.5f, 0.5f}, {0, rows[1]}, {600, 140});
    b.menu = &AddButton(menu, "Button", "IconHome", 80, "", 46);
    GameObject& retry = UiAt("ButtonRetry", pbox.GetTransform(), {0.5f, 0.5f}, {0, rows[2]}, {600, 140});
    b.retry = &AddButton(retry, "ButtonRed", "IconRetry", 80, "", 46);
    GameObject& resume = UiAt("ButtonContinue", pbox.GetTransform(), {0.5f, 0.5f}, {0, rows[3]}, {600, 140});
    b.resume = &AddButton(resume, "ButtonGreen", "IconPlay", 80, "", 46);

    // Message: texts in order are the button's label, the message, then the result and best lines.
    GameObject& message = PanelRoot(ObjectNames::PanelMessage, canvas);
    GameObject& content = PanelBox(ObjectNames::PanelContent, message.GetTransform(), {0, 0}, {860, 820});
    GameObject& end = UiAt("ButtonEndMessage", content.GetTransform(), {0.5f, 0.5f}, {0, -280}, {520, 140});
    b.endMessage = &AddButton(end, "ButtonGreen", "", 0, "", 50);
    // The result line is drawn in the result's own colour (blue, brown or red), which needs a
    // light plate behind it to read on the dark panel.
    GameObject& plate = UiAt("MessagePlate", content.GetTransform(), {0.5f, 0.5f}, {0, 290}, {800, 150});
    AddImage(plate, nullptr, {0.92f, 0.94f, 0.99f, 1}).SetRaycastTarget(false);
    auto& messageText = AddText(
        UiAt("TextMessage", content.GetTransform(), {0.5f, 0.5f}, {0, 290}, {760, 130}), "", 60, PanelText);
    messageText.SetBestFit(true);
    messageText.SetBestFitMinSize(30);
    // The stars sit under the three prize-star positions (world units × 192 canvas units).
    for (int i = 0; i < 3; ++i) {
        const float* at = GameControl::_starPrizePosition[i];
        GameObject& s = UiAt(ObjectNames::ImageStarMessage[i], content.GetTransform(), {0.5f, 0.5f},
                             {at[0] * CanvasUnitsPerWorldUnit, at[1] * CanvasUnitsPerWorldUnit}, {140, 140});
        AddImage(s, Resources::Load<Sprite>("StarOff")).SetPreserveAspect(true);
    }
    AddText(UiAt(ObjectNames::TextMessageResult, content.GetTransform(), {0.5f, 0.5f}, {0, -110}, {760, 80}),
            "", 66, Gold);
    AddText(UiAt(ObjectNames::TextMessageBest, content.GetTransform(), {0.5f, 0.5f}, {0, -180}, {760, 50}),
            "", 38, PanelText);

    // Mini map: a frame behind the map's cells (drawn above the canvas) and the close button
    // below it. GameControl lays the frame over every place the map's cells can reach when it
    // opens the map; the close button stays clear of the lowest of them.
    GameObject& mini = PanelRoot(ObjectNames::PanelMiniMap, canvas);
    PanelBox(ObjectNames::PanelMiniMapFrame, mini.GetTransform(), {20, 130}, {540, 900});
    GameObject& close =
        UiAt("ButtonMiniMapPanelClose", mini.GetTransform(), {0.5f, 0.5f}, {0, -450}, {420, 130});
    b.miniMapClose = &AddButton(close, "ButtonRed", "", 0, "", 46);

    // All stages cleared: title, body, then the button's label.
    GameObject& all = PanelRoot(ObjectNames::PanelAllStagesClear, canvas);
    GameObject& abox = PanelBox("PanelAllStagesClearBox", all.GetTransform(), {0, 0}, {880, 1000});
    AddText(UiAt("TextTitle", abox.GetTransform(), {0.5f, 0.5f}, {0, 360}, {800, 120}), "", 64, Gold);
    AddText(UiAt("TextBody", abox.GetTransform(), {0.5f, 0.5f}, {0, 40}, {780, 460}), "", 42, PanelText);
    GameObject& aclose =
        UiAt("ButtonCloseAllStagesClear", abox.GetTransform(), {0.5f, 0.5f}, {0, -360}, {520, 140});
    b.allStagesClose = &AddButton(aclose, "ButtonGold", "", 0, "", 48);
}

}  // namespace

// ==== builder ===============================================================================

void BuildGamePlayScene(Scene&) {
    // The registry survives scene loads: only the first play (or menu) scene makes it.
    if (!GameResource::instance) CreateObject("GameResource").AddComponent<GameResource>();

    World world = BuildWorld();

    GameObject& canvasObj = CreateObject(ObjectNames::Canvas);
    canvasObj.AddComponent<UI::Canvas>();
    // The canvas gets its rectangle before anything is built on it: a child anchored to a corner
    // is placed from that corner, not from the centre of a rectangle the canvas has not got yet.
    canvasObj.AddComponent<UI::RectTransform>().SetLayout(
        UI::RectLayout{{0.5f, 0.5f}, {0.5f, 0.5f}, UI::Canvas::ReferenceResolution, {0.5f, 0.5f}}, {0, 0});
    Transform& canvas = canvasObj.GetTransform();
    Hud hud = BuildHud(canvas);
    PanelButtons pb;
    BuildPanels(canvas, pb);
    auto& panel = canvasObj.AddComponent<PanelControl>();
    panel.ButtonMenu = pb.menu;
    panel.ButtonRetry = pb.retry;
    panel.ButtonContinue = pb.resume;
    panel.ButtonEndMessage = pb.endMessage;
    panel.ButtonReturnBall = hud.returnBall;
    hud.hint->Panel = &panel;
    panel.ButtonSound = pb.sound;
    panel.ButtonMiniMapPanelClose = pb.miniMapClose;
    panel.RadialProgress = MakeRadialProgressTemplate();

    AddAudio(ObjectNames::AudioGeneral, nullptr);
    AddAudio(ObjectNames::AudioBrickImpact, Resources::Load<AudioClip>("Sfx/brick_hit"));
    AddAudio(ObjectNames::AudioWin, Resources::Load<AudioClip>("Sfx/win"));

    GameObject& controller = CreateObject("GameControl");
    auto& gc = controller.AddComponent<GameControl>();
    gc.Brick = MakeBrickTemplate();
    gc.Item = MakeItemTemplate();
    gc.LineAlert = world.lineAlert;
    gc.LineEnd = world.lineEnd;
    gc.WarningSign = MakeWarningSignTemplate();
    gc.WarningGlow = MakeWarningGlowTemplate();
    gc.StarPrizeObject = MakeStarPrizeTemplate();
    gc.StarGlowObject = MakeStarGlowTemplate();
    gc.ButtonPause = hud.pause;
    gc.ButtonMiniMap = hud.miniMap;
    gc.ButtonCloseAllStagesClear = pb.allStagesClose;
    gc.ButtonReward = hud.reward;
    gc.MiniBrick = MakeMiniBrickTemplate();
    gc.MiniMapTarget = MakeMiniMapTargetTemplate();
    gc.BallReward = MakeBallRewardTemplate();
}
