// GameControlView.cpp — the play scene's labels, star bars, panels and message (see the header).
//
// Sections: binding · HUD · star bars · panels · message · reward offer.
#include "board/GameControlView.h"

#include <algorithm>

#include "FindRequired.h"
#include "GameCore/PlayLayout.h"
#include "SceneNames.h"
#include "board/GameControlText.h"
#include "board/GameResource.h"
#include "ui/UI.h"

using namespace Engine;

// ==== binding ===============================================================================

namespace {
// The view's scene objects: every one is required (a missing one is an error).
constexpr const char* Who = "GameControl";

Ref<GameObject> FindObject(const char* name) {
    return FindRequired<GameObject>(Who, name);
}

template <class T>
Ref<T> FindComponent(const char* name) {
    return FindRequired<T>(Who, name);
}
}  // namespace

// Must run before the other methods do anything visible: they test each reference before use, so
// with nothing bound they quietly skip the scene.
void GameControlView::Bind(bool soundOn) {
    _adImageMessage = FindObject(ObjectNames::AdImage);
    if (_adImageMessage) {
        // The offer's text is taken from the image's own children, not looked up by name, so it
        // must stay below that image in the scene. ShowRewardMessage later replaces the plain text
        // set here with one that carries the amount.
        _adTextMessage = _adImageMessage->GetComponentInChildren<UI::Text>(true);
        if (_adTextMessage) _adTextMessage->SetText(GameText("ad_text"));
    }
    _ballImage = FindComponent<UI::Image>(ObjectNames::BallImage);
    _ballCounter = FindComponent<UI::Text>(ObjectNames::BallCounter);
    _textStage = FindComponent<UI::Text>(ObjectNames::TextStage);
    _textScoreStage = FindComponent<UI::Text>(ObjectNames::TextScoreStage);
    _textScoreEndLess = FindComponent<UI::Text>(ObjectNames::TextScoreEndLess);
    _textBestScore = FindComponent<UI::Text>(ObjectNames::TextBestScore);
    _textMessageResult = FindComponent<UI::Text>(ObjectNames::TextMessageResult);
    _textMessageBest = FindComponent<UI::Text>(ObjectNames::TextMessageBest);
    for (int i = 0; i < 3; ++i) {
        _imageStar[size_t(i)] = FindComponent<UI::Image>(ObjectNames::ImageStarMessage[i]);
        _starLevelObject[size_t(i)] = FindComponent<UI::Image>(ObjectNames::ImageStarLevel[i]);
        _starGlowObject[size_t(i)] = FindComponent<UI::Image>(ObjectNames::ImageStarGlow[i]);
    }
    _panelPause = FindObject(ObjectNames::PanelPause);
    _panelContent = FindObject(ObjectNames::PanelContent);
    _panelMessage = FindObject(ObjectNames::PanelMessage);
    _panelMiniMap = FindObject(ObjectNames::PanelMiniMap);
    _panelAllStagesClear = FindObject(ObjectNames::PanelAllStagesClear);
    _miniMapFrame = FindObject(ObjectNames::PanelMiniMapFrame);
    _panelScoreStage = FindObject(ObjectNames::PanelScoreStage);
    _panelScoreEndLess = FindObject(ObjectNames::PanelScoreEndLess);
    // Looked up once and kept, because SetStarBarClip uses the id each time a bar changes.
    _shaderClipUvRight = Material::PropertyToID("_ClipUvRight");
    // Has to come after the panel look-ups above, since it works through those references.
    FillPanelTexts(soundOn);
}

// Labels are matched to texts by position in the list the engine returns, so reordering the texts
// inside a panel moves the words to other labels. Each panel found is also left hidden, whatever
// state the scene had it in.
void GameControlView::FillPanelTexts(bool soundOn) {
    if (_panelPause) {
        auto texts = _panelPause->GetComponentsInChildren<UI::Text>(true);
        // Slot 0 is the sound entry and follows soundOn as it is at binding; no other method of
        // this view rewrites it.
        const std::string keys[4] = {soundOn ? "game_menu_sound_on" : "game_menu_sound_off", "game_menu_1",
                                     "game_menu_2", "game_menu_3"};
        // Bounded by both lists: a panel with three texts takes the first three keys, and one with
        // six keeps its last two texts as they are.
        for (size_t i = 0; i < texts.size() && i < 4; ++i) texts[i]->SetText(GameText(keys[i]));
        _panelPause->SetActive(false);
    }
    if (_panelMessage) {
        // Emptied first so that a second Bind does not append behind old entries; SetMessageTexts
        // reads slots 0 and 1 and would go on writing to the old texts.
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
        // Three slots for four strings: the middle text joins two of them with a blank line
        // between.
        const std::string values[3] = {GameText("all_stages_text_1"),
                                       GameText("all_stages_text_2") + "\n\n" + GameText("all_stages_text_3"),
                                       GameText("button_all_stages")};
        for (size_t i = 0; i < texts.size() && i < 3; ++i) texts[i]->SetText(values[i]);
    }
}

// ==== HUD ===================================================================================

void GameControlView::SetBallCounter(const std::string& text) {
    // Kept apart from the label, so the current text is held even when there is no label to show
    // it.
    _ballCounterText = text;
    if (_ballCounter) _ballCounter->SetText(text);
}

// Undoes SetBallLookReward. The two parts are independent: without a GameResource the sprite stays
// as it was, but the counter still turns white.
void GameControlView::SetBallLookNormal() {
    if (_ballImage && GameResource::instance) _ballImage->SetSprite(GameResource::instance->Ball());
    if (_ballCounter) _ballCounter->SetColor(Color(1, 1, 1, 1));
}

void GameControlView::SetStageTitle(int stageNumber) {
    // The number is printed as given, so a caller holding a zero-based stage index has to add one
    // first.
    if (_textStage) _textStage->SetText(GameText("text_stage") + " " + std::to_string(stageNumber));
}

void GameControlView::SetStageScore(int score) {
    if (_textScoreStage) _textScoreStage->SetText(std::to_string(score));
}

void GameControlView::SetEndlessScore(int rows) {
    if (_textScoreEndLess) _textScoreEndLess->SetText(GameText("text_rows") + " " + std::to_string(rows));
}

void GameControlView::SetBestScore(int best) {
    if (_textBestScore) _textBestScore->SetText(GameText("text_best") + " " + std::to_string(best));
}

// Only hides the other mode's panel and never turns on the one in use, which must already be
// active. Calling it once with each value would leave both hidden.
void GameControlView::ShowScorePanels(bool endless) {
    if (endless) {
        if (_panelScoreStage) _panelScoreStage->SetActive(false);
    } else if (_panelScoreEndLess) {
        _panelScoreEndLess->SetActive(false);
    }
}

void GameControlView::DisableButton(UI::Button* button) {
    if (!button) return;
    // Only components are switched off and the game object stays active, so bringing the button
    // back means enabling both it and its images.
    button->SetEnabled(false);
    // The button's image includes its icon, so a disabled button leaves nothing behind.
    for (auto* img : button->GetGameObject().GetComponentsInChildren<UI::Image>()) img->SetEnabled(false);
}

// ==== star bars =============================================================================

void GameControlView::SetStarBarClip(int index, float clip) {
    // Checked before the cast to size_t, where a negative index would become a huge one.
    if (index < 0 || index > 2) return;
    auto& bar = _starLevelObject[size_t(index)];
    if (bar) bar->GetMaterial().SetFloat(_shaderClipUvRight, std::clamp(clip, 0.f, 1.f));
}

void GameControlView::HideStarGlows() {
    for (auto& g : _starGlowObject)
        if (g) g->SetEnabled(false);
}

void GameControlView::ShowStarGlow(int index, const Template& effect) {
    if (index < 0 || index > 2) return;
    auto& glow = _starGlowObject[size_t(index)];
    if (!glow) return;
    // The glow is lit before the effect is looked at, so an earned star shows even when no effect
    // template is set.
    glow->SetEnabled(true);
    if (effect) {
        GameObject& fx = Instantiate(effect, glow->GetTransform().Position());
        if (auto* anim = fx.GetComponent<Animator>()) anim->Play("StarGlowZoom");
    }
}

// ==== panels ================================================================================

Ref<GameObject> GameControlView::PanelObject(Panel panel) const {
    switch (panel) {
        case Panel::Pause:
            return _panelPause;
        case Panel::Message:
            return _panelMessage;
        case Panel::MiniMap:
            return _panelMiniMap;
        case Panel::AllStagesClear:
            return _panelAllStagesClear;
    }
    // Reached only by a value outside the cases above; ShowPanel ignores the empty reference.
    return {};
}

void GameControlView::ShowPanel(Panel which, bool show, float x) {
    Ref<GameObject> panel = PanelObject(which);
    if (!panel) return;
    Transform& t = panel->GetTransform();
    Vec3 p = t.LocalPosition();
    // x applies when hiding too, while y goes to 0 only when showing. A panel at (0, 9) shown with
    // x = 0 goes to (0, 0); hidden with x = 5 it goes to (5, 0), not back to 9. The move comes
    // before SetActive, so the panel is not switched on at its old place.
    t.SetLocalPosition(Vec3(x, show ? 0.f : p.y, 0));
    panel->SetActive(show);
}

void GameControlView::ShowMessageContent(bool show) {
    if (_panelContent) _panelContent->SetActive(show);
}

// ==== message ===============================================================================

void GameControlView::ResetMessageStars(bool visible) {
    GameResource* res = GameResource::instance.Get();
    for (auto& img : _imageStar) {
        if (!img) continue;
        if (res) img->SetSprite(res->StarOff());
        img->GetGameObject().SetActive(visible);
    }
}

void GameControlView::LightMessageStars(int n) {
    GameResource* res = GameResource::instance.Get();
    if (!res) return;
    // n = 5 lights three stars, and zero or less lights none. Visibility is untouched, so stars
    // hidden by ResetMessageStars stay hidden.
    for (int i = 0; i < std::min(n, 3); ++i)
        if (_imageStar[size_t(i)]) _imageStar[size_t(i)]->SetSprite(res->Star());
}

void GameControlView::SetMessageResult(const std::string& result, const std::string& best) {
    if (_textMessageResult) _textMessageResult->SetText(result);
    if (_textMessageBest) _textMessageBest->SetText(best);
}

// Takes text keys, unlike SetMessageResult, which takes finished strings. Slot 0 is the button and
// slot 1 the message, in the order FillPanelTexts collected them; only the message is coloured.
void GameControlView::SetMessageTexts(const char* buttonKey, const char* messageKey, Color colour) {
    if (_textPanelMessage.size() > 0 && _textPanelMessage[0])
        _textPanelMessage[0]->SetText(GameText(buttonKey));
    if (_textPanelMessage.size() > 1 && _textPanelMessage[1]) {
        _textPanelMessage[1]->SetText(GameText(messageKey));
        _textPanelMessage[1]->SetColor(colour);
    }
}

// ==== reward offer ==========================================================================

void GameControlView::SetRewardMessageVisible(bool value) {
    if (_adImageMessage) _adImageMessage->SetActive(value);
}

// Does not turn the image on: ShowRewardedButtonAndMessage does that first through
// SetRewardMessageVisible. Without the animation state the text still changes, just with no
// movement.
void GameControlView::ShowRewardMessage(const std::string& text) {
    if (_adTextMessage) _adTextMessage->SetText(text);
    if (!_adImageMessage) return;
    auto* anim = _adImageMessage->GetComponent<Animator>();
    if (anim && anim->HasState("AdMessage")) anim->Play("AdMessage");
}

void GameControlView::PlaceRewardOfferEndless(UI::Button* reward, UI::Button* miniMap) {
    if (reward && miniMap) {
        auto* from = miniMap->GetGameObject().GetComponent<UI::RectTransform>();
        auto* to = reward->GetGameObject().GetComponent<UI::RectTransform>();
        if (from && to) {
            // Offsets are measured from the anchors, so both pairs must be copied to get the same
            // rectangle. The buttons coincide only if their parents cover the same area.
            to->SetAnchors(from->AnchorMin(), from->AnchorMax());
            to->SetOffsetMin(from->OffsetMin());
            to->SetOffsetMax(from->OffsetMax());
        }
    }
    // The message is placed even when a button was missing above.
    if (!_adImageMessage) return;
    if (auto* rt = _adImageMessage->GetComponent<UI::RectTransform>()) {
        // Anchors are shares of the parent: this strip spans about 56% of its width (0.306 to
        // 0.866) and 2.6% of its height, so it scales with the screen.
        rt->SetAnchors({0.3057295f, 0.027f}, {0.865627f, 0.05329524f});
        rt->SetOffsetMin({-0.01774843f, -0.1804873f});
        rt->SetOffsetMax({0.1127931f, -0.08514154f});
    }
}

void GameControlView::SetBallLookReward(Color colour) {
    if (_ballImage && GameResource::instance)
        _ballImage->SetSprite(GameResource::instance->ExtraBallReward());
    if (_ballCounter) _ballCounter->SetColor(colour);
}

// ==== mini map frame ========================================================================

void GameControlView::LayOutMiniMapFrame(Vec2 min, Vec2 max) {
    if (!_miniMapFrame) return;
    auto* rt = _miniMapFrame->GetComponent<UI::RectTransform>();
    if (!rt) return;
    // The frame sits on a screen canvas centred on the camera: canvas units are world units
    // scaled by 1920 / view height.
    const float k = GamePlayLayout::CanvasUnitsPerWorldUnit;
    // With both anchors on the centre point, the size delta is the full size and the anchored
    // position is measured from the canvas centre; stretched anchors would make the size relative
    // to the parent.
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta({(max.x - min.x) * k, (max.y - min.y) * k});
    rt->SetAnchoredPosition({(max.x + min.x) * 0.5f * k, (max.y + min.y) * 0.5f * k});
}

// Inverse of LayOutMiniMapFrame, valid only with the centred anchors and pivot set there. In x, a
// centre of 1k and a size of 4k give (1k - 2k) / k = -1 and (1k + 2k) / k = 3, the corners passed
// in.
std::pair<Vec2, Vec2> GameControlView::MiniMapFrameRect() const {
    // A missing frame gives a pair of default vectors, not an error, so callers must be ready for
    // a rectangle with no extent.
    if (!_miniMapFrame) return {};
    auto* rt = _miniMapFrame->GetComponent<UI::RectTransform>();
    if (!rt) return {};
    const float k = GamePlayLayout::CanvasUnitsPerWorldUnit;
    const Vec2 c = rt->AnchoredPosition(), size = rt->SizeDelta();
    return {Vec2((c.x - size.x / 2) / k, (c.y - size.y / 2) / k),
            Vec2((c.x + size.x / 2) / k, (c.y + size.y / 2) / k)};
}
