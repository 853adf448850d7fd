// GameControl.cpp — creation, start, the properties, sound, and the pause and mini-map panels.
//
// Sections: tables · creation · start · properties · sound · panels · clean-up.
#include "board/GameControl.h"

#include "GameCore/Core.h"
#include "aim/BaseControl.h"
#include "board/GameControlText.h"
#include "board/GameResource.h"
#include "board/PanelControl.h"
#include "pieces/LineLimit.h"
#include "ui/UI.h"

using namespace Engine;

Ref<GameControl> GameControl::instance;

// ==== tables ================================================================================

const std::array<std::array<Vec2, 2>, GameCore::ItemColliderBoxCount> GameControl::ItemColliderSize = [] {
    std::array<std::array<Vec2, 2>, GameCore::ItemColliderBoxCount> t{};
    for (size_t i = 0; i < t.size(); ++i) {
        const GameCore::ItemBox& b = GameCore::ItemColliderBoxes[i];
        t[i] = {Vec2(b.offsetX, b.offsetY), Vec2(b.width, b.height)};
    }
    return t;
}();

namespace {

// Rotations of the four values of a shaped group, for the break material and the mini map.
constexpr int32_t MaterialRotationA[4] = {180, 0, 270, 90};  // values 11..18
constexpr int32_t MaterialRotationB[4] = {180, 270, 90, 0};  // values 19..62
constexpr int32_t MiniMapRotationA[4] = {0, 180, 270, 90};   // values 11..18
constexpr int32_t MiniMapRotationB[4] = {0, 270, 90, 180};   // values 19..62

constexpr std::array<int32_t, 62> MakePrefabsLookup() {
    std::array<int32_t, 62> t{};
    for (int i = 22; i < 62; ++i) t[size_t(i)] = 8 + (i - 22) % 4;
    return t;
}

// (index, rotation) per value − 1; `a` and `b` are the rotation patterns of the two group kinds.
constexpr std::array<std::array<int32_t, 2>, 62> MakeValueLookup(const int32_t (&a)[4],
                                                                 const int32_t (&b)[4]) {
    std::array<std::array<int32_t, 2>, 62> t{};
    for (int v = 1; v <= 62; ++v) {
        auto& e = t[size_t(v - 1)];
        if (v <= 10)
            e = {v - 1, 0};
        else if (v <= 14)
            e = {10, a[v - 11]};
        else if (v <= 18)
            e = {11, a[v - 15]};
        else if (v <= 22)
            e = {12, b[v - 19]};
        else
            e = {13 + (v - 23) / 4, b[(v - 23) % 4]};
    }
    return t;
}

}  // namespace

const std::array<int32_t, 62> GameControl::_brickPrefabsLookup = MakePrefabsLookup();
const std::array<std::array<int32_t, 2>, 62> GameControl::_brickParticleMaterialLookup =
    MakeValueLookup(MaterialRotationA, MaterialRotationB);
const std::array<std::array<int32_t, 2>, 62> GameControl::_brickMiniMapLookup =
    MakeValueLookup(MiniMapRotationA, MiniMapRotationB);

// ==== creation ==============================================================================

void GameControl::Awake() {
    if (instance && instance.Get() != this) {
        Destroy(&GetGameObject());
        return;
    }
    instance = this;
    Time::SetTargetFrameRate(-1);

    GameCore::Core& core = GameCore::Core::Instance();
    if (GameResource* res = GameResource::instance.Get()) {
        _brickSprites = res->BrickSprites();
        _itemSprites = res->ItemSprites();
        _itemSpriteGlow = res->ItemSpritesGlow();
        _brickPrefabs = res->BrickPrefabs();
        _brickParticleMaterials = res->BrickParticleMaterials();
        _miniMapSprites = res->MiniMapSprites();
    } else {
        LogError("GameControl: no GameResource in the scene; the board cannot be drawn");
    }
    _listObjects.clear();
    _listScrollBrick.clear();
    _listScrollItem.clear();
    _strBallCounter.reserve(16);
    _strTemp.reserve(64);

    _sound = core.GetSound();
    if (!_sound) AudioListener::SetPause(true);
    _colorReward = Color(1, 0.8f, 0.02745098f, 1);

    FindSceneObjects();
    FillPanelTexts();
    SubscribeSensorLines();
    BindButtons();
    _gameMode = core.GameMode();
    MeasureTemplates();
}

namespace {

Ref<GameObject> FindObject(const char* name) {
    GameObject* o = Find(name);
    if (!o) LogWarning(std::string("GameControl: scene object \"") + name + "\" not found");
    return o;
}

template <class T>
Ref<T> FindComponent(const char* name) {
    GameObject* o = Find(name);
    T* c = o ? o->GetComponent<T>() : nullptr;
    if (!c) LogWarning(std::string("GameControl: scene object \"") + name + "\" or its component not found");
    return c;
}

}  // namespace

void GameControl::FindSceneObjects() {
    _adImageMessage = FindObject("AdImage");
    if (_adImageMessage) {
        _adTextMessage = _adImageMessage->GetComponentInChildren<UI::Text>(true);
        if (_adTextMessage) _adTextMessage->SetText(GameText("ad_text"));
    }
    _ballImage = FindComponent<UI::Image>("BallImage");
    _ballCounter = FindComponent<UI::Text>("BallCounter");
    _textStage = FindComponent<UI::Text>("TextStage");
    _textScoreStage = FindComponent<UI::Text>("TextScoreStage");
    _textScoreEndLess = FindComponent<UI::Text>("TextScoreEndLess");
    _textBestScore = FindComponent<UI::Text>("TextBestScore");
    _textMessageResult = FindComponent<UI::Text>("TextMessageResult");
    _textMessageBest = FindComponent<UI::Text>("TextMessageBest");
    const char* stars[3] = {"ImageStarMessage1", "ImageStarMessage2", "ImageStarMessage3"};
    const char* levels[3] = {"ImageStarLevel1", "ImageStarLevel2", "ImageStarLevel3"};
    const char* glows[3] = {"ImageStarGlow1", "ImageStarGlow2", "ImageStarGlow3"};
    for (int i = 0; i < 3; ++i) {
        _imageStar[size_t(i)] = FindComponent<UI::Image>(stars[i]);
        _starLevelObject[size_t(i)] = FindComponent<UI::Image>(levels[i]);
        _starGlowObject[size_t(i)] = FindComponent<UI::Image>(glows[i]);
    }
    _panelPause = FindObject("PanelPause");
    _panelContent = FindObject("PanelContent");
    _panelMessage = FindObject("PanelMessage");
    _panelMiniMap = FindObject("PanelMiniMap");
    _panelAllStagesClear = FindObject("PanelAllStagesClear");
    _panelScoreStage = FindObject("PanelScoreStage");
    _panelScoreEndLess = FindObject("PanelScoreEndLess");
    _audioGeneral = FindComponent<AudioSource>("AudioGeneral");
    _audioBrickImpact = FindComponent<AudioSource>("AudioBrickImpact");
    _audioWin = FindComponent<AudioSource>("AudioWin");
    _shaderClipUvRight = Material::PropertyToID("_ClipUvRight");
}

void GameControl::FillPanelTexts() {
    if (_panelPause) {
        auto texts = _panelPause->GetComponentsInChildren<UI::Text>(true);
        const std::string keys[4] = {_sound ? "game_menu_sound_on" : "game_menu_sound_off", "game_menu_1",
                                     "game_menu_2", "game_menu_3"};
        for (size_t i = 0; i < texts.size() && i < 4; ++i) texts[i]->SetText(GameText(keys[i]));
        _panelPause->SetActive(false);
    }
    if (_panelMessage) {
        _textPanelMessage.clear();
        for (UI::Text* t : _panelMessage->GetComponentsInChildren<UI::Text>(true))
            _textPanelMessage.push_back(t);
        _panelMessage->SetActive(false);
    }
    if (_panelMiniMap) {
        if (UI::Text* t = _panelMiniMap->GetComponentInChildren<UI::Text>(true))
            t->SetText(GameText("button_close"));
        _panelMiniMap->SetActive(false);
    }
    if (_panelAllStagesClear) {
        _panelAllStagesClear->SetActive(false);
        auto texts = _panelAllStagesClear->GetComponentsInChildren<UI::Text>(true);
        const std::string values[3] = {GameText("all_stages_text_1"),
                                       GameText("all_stages_text_2") + "\n\n" + GameText("all_stages_text_3"),
                                       GameText("button_all_stages")};
        for (size_t i = 0; i < texts.size() && i < 3; ++i) texts[i]->SetText(values[i]);
    }
}

void GameControl::SubscribeSensorLines() {
    Ref<GameControl> self(this);
    if (LineAlert) {
        _lineAlertEnter = LineAlert->EnterBrick.Add([self](GameObject* b) {
            if (self) self->LineAlertEnterBrick(b);
        });
        _lineAlertLeave = LineAlert->LeaveBrick.Add([self] {
            if (self) self->LineAlertLeaveBrick();
        });
    }
    if (LineEnd) {
        _lineEndEnter = LineEnd->EnterBrick.Add([self](GameObject* b) {
            if (self) self->LineEndEnterBrick(b);
        });
        _lineEndItem = LineEnd->EnterItem.Add([self](GameObject* i) {
            if (self) self->LineEndEnterItem(i);
        });
        LineEnd->ActiveItem(true);
    }
}

void GameControl::BindButtons() {
    Ref<GameControl> self(this);
    auto bind = [&](const Ref<UI::Button>& b, void (GameControl::*fn)()) {
        if (b)
            b->OnClick().AddListener([self, fn] {
                if (self) (self.Get()->*fn)();
            });
    };
    bind(ButtonPause, &GameControl::OnClickPauseButton);
    bind(ButtonMiniMap, &GameControl::OnClickMiniMapPanelOpen);
    bind(ButtonCloseAllStagesClear, &GameControl::OnClickButtonCloseAllStagesClear);
    bind(ButtonReward, &GameControl::OnClickRewardedButton);
}

void GameControl::MeasureTemplates() {
    if (Brick) {
        GameObject& probe = Instantiate(Brick, Vec3(0, -100, 0));
        if (Collider2D* c = probe.GetComponent<Collider2D>()) {
            Bounds b = c->GetBounds();
            _brickWidth = b.size.x;
            _brickHeight = b.size.y;
        }
        // The probe must never count as a brick on the board: hidden now, gone at the frame's end.
        probe.SetActive(false);
        Destroy(&probe);
    }
    if (MiniBrick && !_miniMapSprites.empty()) {
        GameObject& probe = Instantiate(MiniBrick, Vec3(0, -100, 0));
        if (auto* sr = probe.GetComponent<SpriteRenderer>()) {
            sr->SetSprite(_miniMapSprites[0]);
            _miniBrickSize = sr->GetBounds().size.x;
        }
        probe.SetActive(false);
        Destroy(&probe);
    }
}

// ==== start =================================================================================

void GameControl::Start() {
    GameCore::Core& core = GameCore::Core::Instance();
    _timerCheckEndStage = 0;
    _scoreHit = 0;
    _scoreStage = 0;
    _activePanel = PanelType::None;
    _gamePaused = false;
    _isDropButtonPressed = false;
    _starScoreLevelUp = false;
    _numStage = core.PlayStage();

    if (Camera* cam = Camera::Main()) {
        Vec3 p = cam->ScreenToWorldPoint(Vec3(0, 0, 0));
        _wpMainCamera = Vec3(p.x, p.y, 0);
    }
    if (GameObject* canvas = Find("Canvas")) _btnDropBall = canvas->GetComponent<PanelControl>();

    float floorHeight = _floorPosition;
    _floor = Find("Floor");
    if (_floor) {
        _floorCollider = _floor->GetComponentInParent<BoxCollider2D>();
        if (_floorCollider) {
            floorHeight = _floorCollider->GetBounds().size.y;
            _floorLimite = _floor->GetTransform().Position().y - floorHeight;
        }
        _baseControl = _floor->GetComponent<BaseControl>();
    }

    if (_gameMode == GameModeType::OneStream) {
        if (ButtonMiniMap) {
            ButtonMiniMap->SetEnabled(false);
            // The button's image includes its icon, so a disabled button leaves nothing behind.
            for (auto* img : ButtonMiniMap->GetGameObject().GetComponentsInChildren<UI::Image>())
                img->SetEnabled(false);
        }
        if (_panelScoreStage) _panelScoreStage->SetActive(false);
        DrawRandomStage(floorHeight);
        ResetBallStatus();
    } else {
        _lastStagePlayed = core.GetLastStagePlayed();
        if (_panelScoreEndLess) _panelScoreEndLess->SetActive(false);
        DrawStage(floorHeight);
        ResetBallStatus();
        _starRoutine = StartRoutine(StarLevelOneAnimation());
    }
    SetRewardVisible(false);
    ShowRewardedButtonAndMessage();
}

// ==== properties ============================================================================

float GameControl::BallSpeed() const {
    return _gameModeBallSpeed[ModeIndex()];
}

float GameControl::ThrowInterval() const {
    return _gameModeThrowInterval[ModeIndex()];
}

int GameControl::MaxBalls() const {
    return _gameModeMaxBalls[ModeIndex()];
}

void GameControl::SetMaxBalls(int value) {
    _gameModeMaxBalls[ModeIndex()] = value >= MaxBallLimit + 1 ? MaxBallLimit : value;
}

void GameControl::SetSound(bool value) {
    _sound = value;
    AudioListener::SetPause(!value);
}

// ==== sound =================================================================================

void GameControl::PlaySound(int index) {
    if (!_audioGeneral || !GameResource::instance) return;
    const auto& clips = GameResource::instance->AudioClips();
    if (index < 0 || size_t(index) >= clips.size()) {
        LogError("GameControl::PlaySound: no sound clip " + std::to_string(index));
        return;
    }
    if (_audioGeneral->IsPlaying()) _audioGeneral->Stop();
    _audioGeneral->SetClip(clips[size_t(index)]);
    _audioGeneral->Play();
}

// ==== panels ================================================================================

void GameControl::ShowPanelAt(const char* name, bool show, float x) {
    Ref<GameObject> panel;
    std::string_view n = name;
    if (n == "PanelPause")
        panel = _panelPause;
    else if (n == "PanelMessage")
        panel = _panelMessage;
    else if (n == "PanelMiniMap")
        panel = _panelMiniMap;
    else if (n == "PanelAllStagesClear")
        panel = _panelAllStagesClear;
    if (!panel) return;
    Transform& t = panel->GetTransform();
    Vec3 p = t.LocalPosition();
    t.SetLocalPosition(Vec3(x, show ? 0.f : p.y, 0));
    panel->SetActive(show);
}

void GameControl::OnClickPauseButton() {
    if (_activePanel == PanelType::RewardedAd) return;
    PlaySound(GameCore::SoundIndex::Button);
    if (_audioBrickImpact) _audioBrickImpact->Stop();
    _gamePaused = !_gamePaused;
    ShowPanelAt("PanelPause", _gamePaused, _gamePaused ? 3.051758e-5f : -1549.f);
    Time::SetTimeScale(_gamePaused ? 0.f : 1.f);
    _activePanel = _gamePaused ? PanelType::PauseMenu : PanelType::None;
}

void GameControl::OnClickMiniMapPanelOpen() {
    if (_activePanel == PanelType::RewardedAd) return;
    if (_audioBrickImpact) _audioBrickImpact->Stop();
    PlaySound(GameCore::SoundIndex::Button);
    ShowPanelAt("PanelMiniMap", true, 0);
    // The alert markers are removed first: the list is about to hold the map's own cells only.
    LineAlertLeaveBrick();
    _listObjects.clear();

    const int h = _stageMiniMap.Rows(), w = _stageMiniMap.Cols();
    const int s = int(_scrollCounter);
    const float m = _miniBrickSize;
    const int b = h >= 16 ? std::max(0, h - s - 15) : 0;
    if (MiniBrick) {
        float y = (8.f - _scrollCounter) * m - 1.511f;
        for (int i = h - 1; i >= b; --i, y += m) {
            float x = -0.983f;
            for (int j = 0; j < w; ++j, x += m) {
                int v = _stageMiniMap(i, j);
                if (v > 0 && v <= 62 && !_miniMapSprites.empty()) {
                    const auto& e = _brickMiniMapLookup[size_t(v - 1)];
                    GameObject& cell = Instantiate(MiniBrick, Vec3(x, y, 0), float(e[1]));
                    if (auto* sr = cell.GetComponent<SpriteRenderer>())
                        sr->SetSprite(
                            _miniMapSprites[size_t(std::min<int>(e[0], int(_miniMapSprites.size()) - 1))]);
                    _listObjects.push_back(&cell);
                }
                int id = _stageMiniMapItem(i, j);
                if (id > 0 && size_t(id) <= _itemSprites.size()) {
                    GameObject& cell = Instantiate(MiniBrick, Vec3(x, y, 0));
                    if (auto* sr = cell.GetComponent<SpriteRenderer>())
                        sr->SetSprite(_itemSprites[size_t(id - 1)]);
                    cell.GetTransform().SetLocalScale(Vec3(0.2f, 0.2f, 0));
                    _listObjects.push_back(&cell);
                }
            }
        }
    }
    if (MiniMapTarget) _listObjects.push_back(&Instantiate(MiniMapTarget, Vec3(0, -0.26f, 0)));
    Time::SetTimeScale(0);
    _gamePaused = true;
    _activePanel = PanelType::MiniMap;
}

void GameControl::OnClickMiniMapPanelClose() {
    if (_activePanel == PanelType::RewardedAd) return;
    PlaySound(GameCore::SoundIndex::Button);
    for (auto& o : _listObjects) Destroy(o);
    ShowPanelAt("PanelMiniMap", false, -4209.4f);
    Time::SetTimeScale(1);
    _gamePaused = false;
    _activePanel = PanelType::None;
}

void GameControl::OnClickButtonCloseAllStagesClear() {
    if (_activePanel == PanelType::RewardedAd) return;
    ShowPanelAt("PanelAllStagesClear", false, -5539.8f);
    GoToNextStage();
}

// ==== rewards (the offer needs an advert service; until then it stays hidden) ==============

void GameControl::SetRewardVisible(bool value) {
    if (ButtonReward) ButtonReward->GetGameObject().SetActive(value);
    if (_adImageMessage) _adImageMessage->SetActive(value);
}

void GameControl::ShowRewardedButtonAndMessage() {
    // No advert service is wired yet, so no offer can be honoured: the roll never shows one and
    // consumes no random number (the shared sequence stays that of the board).
}

void GameControl::OnClickRewardedButton() {
    if (_activePanel != PanelType::None) return;
    SetRewardVisible(false);
}

int GameControl::RewardAmount() const {
    switch (_gameMode) {
        case GameModeType::MultiStream:
            return MultiStreamExtraBallAd;
        case GameModeType::OneStream:
            return _randomExtraBallAd[size_t(RandomLevel(_randomRowCounter))];
        default:
            return 1;
    }
}

// ==== clean-up ==============================================================================

void GameControl::OnDestroy() {
    // The handlers test their controller reference, but a line may outlive this scene's controller.
    if (LineAlert) {
        LineAlert->EnterBrick.Remove(_lineAlertEnter);
        LineAlert->LeaveBrick.Remove(_lineAlertLeave);
    }
    if (LineEnd) {
        LineEnd->EnterBrick.Remove(_lineEndEnter);
        LineEnd->EnterItem.Remove(_lineEndItem);
    }
}
