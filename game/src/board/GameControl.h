// GameControl.h — the controller of the play scene "GamePlay": lays the board out from a stage,
// runs the turn cycle and the row scrolling, decides wins and losses, keeps the stage score, the
// ball counters and the panel state that every other play component reads.
//
// Contract:
//   - One live controller per play scene, reached through GameControl::instance (tests false once
//     the scene is gone). A second controller in the same scene destroys itself at creation.
//   - The scene builder fills the scene-set fields (templates, sensor lines, buttons) before the
//     scene's Awake pass; code never assigns them afterwards.
//   - Components read the shared play state through the properties (X() / SetX(v)); the setters
//     carry the rules (BallStored never below 0, BallReturned never above MaxBalls, MaxBalls capped
//     at MaxBallLimit, a turn ends when BallReturned reaches MaxBalls). Never write the counters
//     around them.
//   - Board lists keep entries of destroyed pieces (they test false); skip them, never erase.
//   - Main thread only; called from updates, routines, contact callbacks and button handlers.
//
// GameControl is the facade: its own fields are the parts below and the scene bindings. Each part
// owns its state and rules in its own header; GameControl reads them only through their interfaces
// and does the scene work (objects, sounds, routines) the rules decide.
//   GameControl.cpp         creation, start, properties, sound, clean-up, the play session
//   GameControlBoard.cpp    DrawStage, DrawRow, DrawNextRow, DrawRandomStage, the stage source
//   GameControlTurn.cpp     counters' scene reactions, end of turn, scrolling, recall, sensor lines
//   GameControlResult.cpp   hit score, star bars, the end-of-stage message and prize stars, the
//                           saved records, GoToNextStage
//   GameControlPanels.cpp   pause, mini map and all-stages-clear panels
//   GameControlRewards.cpp  the rewarded-ball offer
//   GameControlResume.cpp   the game in progress: saved at each turn start, resumed on request
//   GameControlSpeed.cpp    fast-forward's time scale
//   GameControlText.h       the play texts by key
// The parts:
//   BallCounters            balls per turn, store, returned, extra and reward balls
//   StarProgress            stage score and the star thresholds
//   MiniMapState            the mini map's grids and cell placement
//   GameControlView         every label, star-bar, panel and message write
//   EndlessTuning           the endless mode's per-level tables
//   TurnSpeed               the play speed (fast-forward) as a rule on the time scale
//   BoardGeometry           where the board's cells are in the world
//   BoardArt                the board's sprites, templates, materials and per-value tables
//   BoardPieces             the pieces drawn in this stage, the markers, the items fired
//   StageCursor             mode, stage, next row, rows moved, the endless rows
//   StageResult             the end-of-stage message once per stage, its prize stars, the idle check
//   StageRecords            the stage results in the database and the ones it refused
//   PanelState              the panel holding the game and the pause
//   RewardOffer             the rewarded-ball offer's rules and its routines
//   PlaySettings            sound and colour-blind marks
//   PlaySession             what outlives one play scene (resume request, overrides, unsaved results)
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "GameCore/GameModeType.h"
#include "GameCore/ItemTable.h"
#include "GameCore/PlayLayout.h"
#include "GameCore/Records.h"
#include "GameCore/SavedGame.h"
#include "GameCore/Stage.h"
#include "GameCore/StarScore.h"
#include "board/BallCounters.h"
#include "board/BoardArt.h"
#include "board/BoardGeometry.h"
#include "board/BoardPieces.h"
#include "board/EndlessTuning.h"
#include "board/GameControlView.h"
#include "board/MiniMapState.h"
#include "board/PanelState.h"
#include "board/PlaySession.h"
#include "board/PlaySettings.h"
#include "board/RewardOffer.h"
#include "board/StageCursor.h"
#include "board/StageRecords.h"
#include "board/StageResult.h"
#include "board/StarProgress.h"
#include "board/TurnSpeed.h"
#include "core/Engine.h"
#include "play/PlayBoard.h"
#include "ui/UIFwd.h"

class BaseControl;
class BrickControl;
class GameResource;
class ItemControl;
class LineLimit;
class PanelControl;

// The play scene's controller component.
class GameControl : public PlayBoard {
public:
    // The game modes (OneBall = 0, OneStream = 1, MultiStream = 2).
    using GameModeType = GameCore::GameModeType;
    // The panel that holds the play scene.
    using PanelType = PlayPanel;

    // Index of the top row slot above the floor; new rows enter one slot higher.
    static constexpr int GridRowSize = GamePlayLayout::TopSlot;
    // Number of stage rows drawn when a stage starts.
    static constexpr int GridStartRowSize = 7;
    // Cap of the balls per turn.
    static constexpr int MaxBallLimit = BallCounters::MaxBallLimit;
    // Extra balls a watched rewarded advert grants in MultiStream.
    static constexpr int MultiStreamExtraBallAd = RewardOffer::MultiStreamExtraBallAd;
    // Item box colliders by row: [row][0] offset, [row][1] size, in the item's local units (the
    // item table's trigger boxes, GameCore/ItemTable.h).
    static const std::array<std::array<Engine::Vec2, 2>, GameCore::ItemColliderBoxCount> ItemColliderSize;

    // The play scene's live controller (tests false when there is none).
    static Engine::Ref<GameControl> instance;

    // ---- Scene-set fields (filled by the scene builder, never by code) ----
    Engine::Template Brick;                                     // the square brick
    Engine::Template Item;                                      // an item cell
    Engine::Ref<LineLimit> LineAlert;                           // the alert sensor line (slot 1)
    Engine::Ref<LineLimit> LineEnd;                             // the end sensor line (slot 0)
    Engine::Template WarningSign;                               // alert marker put on each brick of the row
    Engine::Template WarningGlow;                               // alert glow, one per column on the floor row
    Engine::Template StarPrizeObject;                           // prize star of the end-of-stage message
    Engine::Template StarGlowObject;                            // star-earned effect
    Engine::Ref<Engine::UI::Button> ButtonPause;                // opens / closes the pause panel
    Engine::Ref<Engine::UI::Button> ButtonMiniMap;              // opens the mini map
    Engine::Ref<Engine::UI::Button> ButtonCloseAllStagesClear;  // closes the all-stages-clear panel
    Engine::Ref<Engine::UI::Button> ButtonReward;               // accepts the rewarded-advert offer
    Engine::Template MiniBrick;                                 // one mini-map cell
    Engine::Template MiniMapTarget;                             // the mini map's marker
    Engine::Template BallReward;                                // the reward effect

    // ---- Properties ----
    // World units per second of a launched ball in this mode.
    float BallSpeed() const override;
    // Seconds between two balls of one launch in this mode.
    float ThrowInterval() const override;
    // Balls per turn now.
    int MaxBalls() const override;
    // Stores the balls per turn; 1000 or more becomes MaxBallLimit.
    void SetMaxBalls(int value);
    // Balls still in the launcher this turn.
    int BallStored() const override { return _balls.Stored(); }
    // Stores max(value, 0), counts reward balls down, refreshes the counter label.
    void SetBallStored(int value) override;
    // Balls of this turn back on the floor.
    int BallReturned() const override { return _balls.Returned(); }
    // Ignored while paused; clamps at MaxBalls; reaching MaxBalls ends the turn.
    void SetBallReturned(int value) override;
    // Extra balls collected this turn (added to MaxBalls when the turn ends).
    int ExtraBall() const override { return _balls.Extra(); }
    // Stores the extra balls and refreshes the counter label.
    void SetExtraBall(int value) override;
    // Points of the last destroyed brick (the current step of this turn's score).
    int HitScore() const override { return int(_stars.ScoreHit()); }
    // The mode being played.
    GameModeType GameMode() const override { return _cursor.mode; }
    // Changes the mode being played.
    void SetGameMode(GameModeType mode) {
        _cursor.mode = mode;
        _balls.SetMode(mode);
    }
    // World y below which a ball counts as out.
    float FloorLimite() const override { return _geometry.FloorLimite(); }
    // True while a panel holds the game.
    bool IsGamePaused() const override { return _panels.Paused(); }
    // While true, touches do not start an aim.
    bool IsDropButtonPressed() const override { return _panels.DropButtonPressed(); }
    // Sets the drop-button flag.
    void SetIsDropButtonPressed(bool value) { _panels.SetDropButtonPressed(value); }
    // True while reward balls remain to be launched.
    bool IsRewarded() const override { return _balls.Reward() > 0; }
    // The panel that holds the play scene.
    PanelType ActivePanel() const override { return _panels.Active(); }
    // True while a panel holds the game or it is paused (no fast-forward, no hints then).
    bool IsPlayHeld() const { return _panels.Holds(); }
    // The mode's last-stage-played value read from the database at start.
    int LastStagePlayed() const { return _cursor.lastStagePlayed; }
    // The sound setting.
    bool Sound() const override { return _settings.sound; }
    // The colour-blind marks option as the scene started with it (bricks drawn carry the mark).
    bool ColourBlindMarks() const { return _settings.colourBlindMarks; }
    // Sets the sound setting; false pauses all game audio, true resumes it.
    void SetSound(bool value);
    // The item sprites (index = item id − 1).
    const std::vector<Engine::SpritePtr>& ItemSprite() const override { return _art.ItemSprites(); }
    // The item glow sprites (index = item type).
    const std::vector<Engine::SpritePtr>& ItemBallGlow() const override { return _art.ItemGlows(); }
    // The scene's shared brick-impact sound source (null before creation).
    Engine::AudioSource* AudioBrickImpact() const override { return _audioBrickImpact.Get(); }

    // ---- Read-only state view (state reports, tests) ----
    // 0-based index of the current stage.
    int NumStage() const { return _cursor.numStage; }
    // Next stage row to enter at the top; −1 when all rows are on the board.
    int NextRow() const { return _cursor.nextRow; }
    // Rows moved since the stage started.
    float ScrollCounter() const { return _cursor.scrollCounter; }
    // The stage score.
    float ScoreStage() const { return _stars.ScoreStage(); }
    // Stars earned in this stage so far.
    int StarScoreCount() const { return _stars.StarCount(); }
    // OneStream: rows generated since the game started (the endless score).
    int RandomRowCounter() const { return _cursor.randomRowCounter; }
    // The reward state: 0 none, n > 0 reward balls not launched yet, −100 all launched.
    int ExtraBallReward() const { return _balls.Reward(); }
    // Whether the shown end-of-stage message is a win.
    bool GameStageSuccess() const { return _result.Success(); }
    // Every brick drawn in this stage (destroyed ones test false).
    const std::vector<Engine::Ref<BrickControl>>& ListScrollBrick() const { return _pieces.Bricks(); }
    // Every item cell drawn in this stage (destroyed ones test false).
    const std::vector<Engine::Ref<ItemControl>>& ListScrollItem() const { return _pieces.Items(); }
    // Transient markers (alert markers, mini-map cells).
    const std::vector<Engine::Ref<Engine::GameObject>>& ListObjects() const { return _pieces.Markers(); }
    // Mini-map copy of the stage's brick grid (cleared as bricks go).
    const GameCore::IntGrid& StageMiniMap() const { return _miniMap.Bricks(); }
    // Mini-map copy of the stage's item grid (cleared as items go).
    const GameCore::IntGrid& StageMiniMapItem() const { return _miniMap.Items(); }
    // Size of the square brick's collider.
    Engine::Vec2 BrickSize() const override { return _geometry.BrickSize(); }
    // Height of the floor's collider (rows stand on it).
    float FloorPosition() const override { return _geometry.FloorPosition(); }
    // World position of the screen's bottom-left corner.
    Engine::Vec3 WpMainCamera() const override { return _geometry.Corner(); }
    // The ball counter label as shown.
    const std::string& BallCounterText() const { return _view.BallCounterText(); }
    // True while the rewarded-advert offer (its button) is on screen.
    bool IsRewardOfferShown() const;
    // Size of one mini-map cell in world units.
    float MiniBrickSize() const { return _geometry.MiniBrickSize(); }
    // The mini map's frame as last laid out (world min, max corners).
    std::pair<Engine::Vec2, Engine::Vec2> MiniMapFrame() const { return _view.MiniMapFrameRect(); }

    // ---- Items fired in this stage (state reports) ----
    // Counts one item effect of `kind` (a pickup, a charge used, a beam, a blast...).
    void CountItemFired(GameCore::ItemKind kind) override;
    // Effects of `kind` fired since the stage was laid out.
    int ItemsFired(GameCore::ItemKind kind) const;

    // ---- Drawing (board) ----
    // Lays out the current stage from scratch on a floor of this collider height.
    void DrawStage(float floorPosition);
    // Creates the objects of one stage row with the first column's centre at pos.
    void DrawRow(const GameCore::Stage& stage, Engine::Vec3 pos, int row);
    // Brings the next row in at the entry slot (15).
    void DrawNextRow();
    // OneStream: makes a new random stage through Core and draws it.
    void DrawRandomStage(float floorPosition);

    // ---- Turn cycle ----
    // Returned 0, stored = MaxBalls, label refreshed.
    void ResetBallStatus() override;
    // Writes the ball counter label ("x40 +2").
    void UpdateBallCounterText();
    // The end-of-turn decision: won stage, or the board moves down.
    void CheckEndStageAllModes();
    // Moves the board down one cell in 0.05 s while the next row enters.
    void ScrollBrickItems2();
    // Ends a turn after a recall (no-op when the turn has already ended).
    void DropStageRow() override;
    // Alert line: a brick row reached slot 1 — warning markers and sound 11.
    void LineAlertEnterBrick(Engine::GameObject* brick);
    // Alert line clear again: removes the markers and stops the general sound.
    void LineAlertLeaveBrick();
    // End line: a brick reached slot 0 — the stage is lost.
    void LineEndEnterBrick(Engine::GameObject* brick);
    // End line: an item reached slot 0 — every item of its row fires.
    void LineEndEnterItem(Engine::GameObject* item);
    // Clears a mini-map cell (brick grid when brick, else the item grid); outside cells ignored.
    void EraseMiniMapCell(int row, int col, bool brick) override;
    // Starts the board for _numStage in this scene (after a won stage).
    void GoToNextStage();

    // ---- Score and result ----
    // Adds the points of one destroyed brick (10 × k for the k-th of the turn).
    void UpdateHitScore() override;
    // Gives the first star of a stage with a short fill (routine).
    Engine::Routine StarLevelOneAnimation();
    // Marks star index 0..2 as earned.
    void ShowStarLevelGlow(int index);
    // Shows the end-of-stage message once per stage (true = won).
    void ShowStarPanel(bool gameStageSucess);
    // Leaves the message panel: next stage after a win, scene reload after a loss.
    void OnClickStarPanelClose();
    // Pauses and hides the message content before an interstitial advert.
    void HideContentStarPanelBeforeAd();
    // Shows the next prize star spinning in at the next prize position.
    void CreateStar();
    // A prize star's animation has ended: the next one follows while any remain.
    void NewStarAnimation();
    // Writes the stage's result: merges it into data's record (best score, most stars; endless:
    // best rows) or inserts a new one. A database that refuses the write is logged, the record
    // stays as it was, and the result is tried again at the next save (false then).
    bool SavePlayerData(const std::vector<GameCore::PlayerData>& data);
    // The stage's record after the last result of this scene (nullopt before one): the row as
    // saved, or, with saved false, the result the database refused and that waits for a retry.
    using SavedResult = StageRecords::SavedResult;
    const std::optional<SavedResult>& SavedRecord() const { return _records.Last(); }
    // Results the database refused, waiting for the next save (process-wide: a retry reloads the
    // scene).
    static int UnsavedResultCount();
    // World positions of the three prize stars on the message panel.
    static constexpr const float (&_starPrizePosition)[3][2] = StageResult::PrizePosition;

    // ---- Rewards and adverts ----
    // Shows or hides the reward offer (button and "AdImage").
    void SetRewardVisible(bool value) override;
    // Online, two rolls in five show an offer of the mode's reward balls for a rewarded advert.
    void ShowRewardedButtonAndMessage();
    // Accepts the offer: the RewardedAd panel holds the game while the advert loads and shows.
    void OnClickRewardedButton();
    // Takes the banner off screen behind the end-of-stage message.
    void HideBanner();
    // Shows the rewarded advert once it has loaded (or failed) and grants the balls when it was
    // watched to the end (routine).
    Engine::Routine ShowRewardedAndWaitResponse();
    // The reward effect and the counter's reward look (routine).
    Engine::Routine ShowPlayerReward();
    // The rewarded advert closed: a new banner, shown half a second later.
    void OnRewardedClose();
    // Waits `time` seconds of game time, then shows the banner unless a panel hides it (routine).
    Engine::Routine ShowBannerAd(float time);
    // Balls a watched rewarded advert grants now (by mode; endless by the rows survived).
    int RewardAmount() const;
    // The offer's text: "ad_text" with the amount for "xx" (singular endings for one ball).
    static std::string RewardOfferText(const std::string& adText, int amount);

    // ---- The game in progress (GameControlResume.cpp) ----
    // The next play scene resumes the mode's saved game instead of drawing a new board (the menus'
    // offer sets it; the scene's start takes it back). A save that does not match the mode and
    // stage being opened is ignored and the game starts anew.
    static void ResumeNextGame(bool value);
    // True while a resume waits for the next play scene.
    static bool ResumeRequested();
    // The board and counters as a turn start: pieces still moving down count at the slot they
    // are moving to.
    GameCore::SavedGameState CaptureTurnStart() const;
    // True when this scene's board came from a saved game.
    bool Resumed() const { return _cursor.resumed; }
    // Tests: the play session as at program start (no resume asked, no overrides, no unsaved
    // results). The one reset of the state that outlives a play scene.
    static void ResetSession();

    // ---- Panels ----
    // Toggles the pause panel (time scale 0 while paused).
    void OnClickPauseButton() override;
    // Marks the game paused (before another scene loads).
    void Pause() { _panels.SetPaused(true); }
    // Opens the mini map (time scale 0).
    void OnClickMiniMapPanelOpen();
    // Closes the mini map.
    void OnClickMiniMapPanelClose() override;
    // Closes the all-stages-clear panel and starts stage 1.
    void OnClickButtonCloseAllStagesClear();

    // ---- Fast-forward ----
    // Seconds of a turn's flight before the speed button first shows.
    static constexpr float SpeedOfferSeconds = TurnSpeed::OfferSeconds;
    // The play speed balls fly at: 1, 2 or 4 game seconds per real second (fixed steps stay
    // 0.02 s; a frame runs more of them, so a turn ends the same at every speed). The player's
    // choice stays for the stage; balls coming home over an emptied board fly at x4.
    int PlaySpeed() const { return _speed.Speed(); }
    // True while the balls still flying come home at x4 over an emptied board.
    bool IsHomecoming() const { return _speed.Homecoming(); }
    // True while balls fly, no panel holds the game, no homecoming runs, and the turn has flown
    // SpeedOfferSeconds or a faster speed was chosen.
    bool IsSpeedOffered() const override { return _speed.Offered(); }
    // One press of the speed button (or Space): x1 -> x2 -> x4 -> x1; nothing unless offered.
    void StepPlaySpeed() override;
    // Back to x1 and the choice with it (a recall, a new stage).
    void ResetPlaySpeed();
    // The turn has ended: x1 for the aim, the choice kept for the next launch.
    void EndTurnPlaySpeed();
    // Once a frame: counts the flight, offers the speed, starts the homecoming, and keeps x1
    // under panels and between turns (the speed button's Update calls it).
    void UpdatePlaySpeed();

    // ---- Sound ----
    // Plays clip GameResource.AudioClips[index] on "AudioGeneral" (stopping what it played).
    void PlaySound(int index);

    // ---- Tables ----
    // Per brick value − 1: shaped template index for values 23..62.
    static constexpr const std::array<int32_t, 62>& _brickPrefabsLookup = BoardArt::PrefabsLookup;
    // Per brick value − 1: (break material index, texture rotation in degrees).
    static constexpr const std::array<std::array<int32_t, 2>, 62>& _brickParticleMaterialLookup =
        BoardArt::ParticleMaterialLookup;
    // Per brick value − 1: (mini-map sprite index, rotation in degrees).
    static constexpr const std::array<std::array<int32_t, 2>, 62>& _brickMiniMapLookup =
        BoardArt::MiniMapLookup;
    // Endless, per level: most items in a generated row.
    static constexpr const std::array<int32_t, 60>& _randomMaxItemsRow = EndlessTuning::MaxItemsRow;
    // Endless, per level: (least, most) hits of a row's bricks.
    static constexpr const std::array<std::array<int32_t, 2>, 60>& _randomRowHit = EndlessTuning::RowHit;
    // Endless, per level: (least, bound) bricks in a row.
    static constexpr const std::array<std::array<int32_t, 2>, 60>& _randomNumberBrick =
        EndlessTuning::NumberBrick;
    // Endless, per level: balls a watched rewarded advert grants.
    static constexpr const std::array<int32_t, 60>& _randomExtraBallAd = EndlessTuning::ExtraBallAd;
    // Endless, per level: the item ids a row may receive.
    static const std::vector<std::vector<int32_t>>& RandomItem();
    // Endless progression level of a generated row count (random level past 599 rows).
    static int RandomLevel(int rowCounter);

    // Tests and bug reports: the stage modes play this stage instead of Core's entry (nullopt:
    // back to Core). Set it before the play scene starts; it stays until cleared.
    static void OverrideStage(std::optional<GameCore::Stage> stage);
    // Tests and bug reports: the stage modes use these star thresholds instead of Core's record
    // for the stage (nullopt: back to Core's). Set before the stage is drawn.
    static void OverrideStarScore(std::optional<GameCore::StarScore> thresholds);

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    // Adverts of the play scene: the banner at start, and the three adverts destroyed at the end.
    void StartSceneAdverts();
    void ReleaseSceneAdverts();

    void FindAudioSources();
    void SubscribeSensorLines();
    void BindButtons();
    void MeasureTemplates();
    void SetStarBarClip(int index, float clip) { _view.SetStarBarClip(index, clip); }
    bool AnyBrickLeft() const;
    // A stage (not the endless game) with no row left to enter and no brick left.
    bool BoardDoneForGood() const;
    // The current mode's records of one stage ("0": the endless row); nullopt (logged) when the
    // database cannot be read.
    static std::optional<std::vector<GameCore::PlayerData>> ReadPlayerRecords(int stage);
    void ShowWonResult();
    // The thresholds of the stage being drawn (the override, or Core's record).
    std::optional<GameCore::StarScore> StageStarScore() const;
    void ShowEndlessResult();
    const GameCore::Stage* CurrentStage() const;
    // DrawStage's set-up, with or without the stage's first rows (a resumed board has its own).
    void LayOutStage(float floorPosition, bool drawRows);
    // One brick of stage value v with sprite a, or one item cell, at pos (null when not drawn).
    BrickControl* DrawBrick(int v, int a, int hits, Engine::Vec3 pos, int row, int col);
    ItemControl* DrawItem(int id, Engine::Vec3 pos, int row, int col);
    // Writes CaptureTurnStart() as the mode's saved game (a refused write is logged by Core).
    void SaveTurnStart();
    // Removes the mode's saved game: the stage is over.
    void DropSavedGame();
    // Draws the saved board instead of a new one; false (logged) when there is none to resume.
    bool ResumeSavedGame(float floorPosition);

    // The play session every play scene of the process shares (ResetSession puts it back).
    static PlaySession _session;

    // ---- The parts (each owns its state and rules) ----
    BallCounters _balls;      // balls per turn, store, returned, extra and reward balls
    StarProgress _stars;      // stage score and the star thresholds
    MiniMapState _miniMap;    // the mini map's grids and cell placement
    GameControlView _view;    // every label, star-bar, panel and message write
    TurnSpeed _speed;         // the play speed (fast-forward)
    BoardGeometry _geometry;  // where the cells are
    BoardArt _art;            // the sprites, templates and materials of the board
    BoardPieces _pieces;      // the pieces drawn in this stage and the items fired
    StageCursor _cursor;      // mode, stage, next row, rows moved, endless rows
    StageResult _result;      // the end-of-stage message and its prize stars
    StageRecords _records{_session.unsavedResults};  // the saved results
    PanelState _panels;                              // the panel holding the game, the pause
    RewardOffer _offer;                              // the rewarded-ball offer and the banner's timing
    PlaySettings _settings;                          // sound and colour-blind marks
    // The ball counter's text colour while reward balls remain.
    static constexpr Engine::Color _colorReward{1, 0.8f, 0.02745098f, 1};

    // ---- Scene bindings, found at creation (the interface's are the view's) ----
    Engine::Ref<Engine::GameObject> _floor;
    Engine::Ref<Engine::AudioSource> _audioGeneral, _audioBrickImpact, _audioWin;
    Engine::Ref<PanelControl> _btnDropBall;
    Engine::Ref<BaseControl> _baseControl;
    Engine::Ref<Engine::BoxCollider2D> _floorCollider;
    int _lineAlertEnter = 0, _lineAlertLeave = 0, _lineEndEnter = 0, _lineEndItem = 0;
    Engine::RoutineHandle _starRoutine;  // the first star's fill, run on this component
};
