// GameControlView.h — every write GameControl makes to the play scene's interface: the HUD labels,
// the ball counter and its reward look, the star bars and glows, the panels' texts and places,
// the end-of-stage message and the reward offer.
//
// Contract:
//   - Owned by GameControl; Bind() finds the scene objects by name (a missing one logs a warning
//     naming it, and every write to it is skipped), fills the panels' fixed texts and hides the
//     panels. Main thread only.
//   - It holds no rule of play: it shows what GameControl decided.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/Engine.h"
#include "ui/UIFwd.h"

class GameControlView {
public:
    // The play panels GameControl opens and closes.
    enum class Panel { Pause, Message, MiniMap, AllStagesClear };

    // Finds the scene objects and fills the panels' texts (soundOn picks the sound entry's text).
    void Bind(bool soundOn);

    // ---- HUD ----
    // The ball counter label.
    void SetBallCounter(const std::string& text);
    // The ball counter label as last written.
    const std::string& BallCounterText() const { return _ballCounterText; }
    // The ball counter back to its ordinary look (ball sprite, white text) after a reward.
    void SetBallLookNormal();
    // "Stage n" above the board.
    void SetStageTitle(int stageNumber);
    // The stage score label.
    void SetStageScore(int score);
    // The endless score label (rows generated).
    void SetEndlessScore(int rows);
    // The endless best score label.
    void SetBestScore(int best);
    // Shows the stage score panel (stage modes) or the endless one.
    void ShowScorePanels(bool endless);
    // Disables a HUD button together with the images it carries (its icon too).
    static void DisableButton(Engine::UI::Button* button);

    // ---- star bars ----
    // Clip of star bar 0..2 (0 full .. 1 empty).
    void SetStarBarClip(int index, float clip);
    // Hides the three star glows.
    void HideStarGlows();
    // Lights star glow 0..2 and plays the earned effect there (effect may be empty).
    void ShowStarGlow(int index, const Engine::Template& effect);

    // ---- panels ----
    // Shows a panel at canvas x (y 0) or hides it at x (keeping its y).
    void ShowPanel(Panel panel, bool show, float x);
    // Shows or hides the message panel's content (hidden before an interstitial advert).
    void ShowMessageContent(bool show);
    // The message's three stars: all off, visible in the stage modes only.
    void ResetMessageStars(bool visible);
    // Lights the message's first n stars.
    void LightMessageStars(int n);
    // The message's result and best lines.
    void SetMessageResult(const std::string& result, const std::string& best);
    // The message's button text and line (text keys) in a colour.
    void SetMessageTexts(const char* buttonKey, const char* messageKey, Engine::Color colour);

    // ---- reward offer ----
    // Shows or hides the offer's message ("AdImage"); the button is the caller's.
    void SetRewardMessageVisible(bool value);
    // The offer's message text; plays its "AdMessage" animation when it has one.
    void ShowRewardMessage(const std::string& text);
    // Endless: the offer's button takes the (disabled) mini-map button's place, and "AdImage"
    // moves to its endless spot.
    void PlaceRewardOfferEndless(Engine::UI::Button* reward, Engine::UI::Button* miniMap);
    // The ball counter's reward look (reward ball sprite, text in `colour`).
    void SetBallLookReward(Engine::Color colour);

    // ---- mini map frame ----
    // Lays the mini map's frame over a world rectangle (min, max corners) of the paused board.
    void LayOutMiniMapFrame(Engine::Vec2 min, Engine::Vec2 max);
    // The frame's world rectangle as laid out (min, max); zero before the first layout.
    std::pair<Engine::Vec2, Engine::Vec2> MiniMapFrameRect() const;

private:
    Engine::Ref<Engine::GameObject> PanelObject(Panel panel) const;
    void FillPanelTexts(bool soundOn);

    // The ball counter label as last written.
    std::string _ballCounterText;

    Engine::Ref<Engine::GameObject> _adImageMessage, _panelPause, _panelContent, _panelMessage, _panelMiniMap,
        _panelAllStagesClear, _panelScoreStage, _panelScoreEndLess, _miniMapFrame;
    Engine::Ref<Engine::UI::Text> _adTextMessage, _ballCounter, _textStage, _textScoreStage,
        _textScoreEndLess, _textBestScore, _textMessageResult, _textMessageBest;
    Engine::Ref<Engine::UI::Image> _ballImage;
    std::array<Engine::Ref<Engine::UI::Image>, 3> _imageStar, _starLevelObject, _starGlowObject;
    std::vector<Engine::Ref<Engine::UI::Text>> _textPanelMessage;
    int _shaderClipUvRight = 0;
};
