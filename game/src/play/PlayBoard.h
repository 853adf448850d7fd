// PlayBoard.h — what the aim and the pieces may ask of and tell the play scene's board: the ball
// counters, the speeds, the panel state, the board geometry, the score step, the mini map and the
// item tables. GameControl is the one implementation; the aim and the pieces see only this.
//
// Contract:
//   - PlayBoard::Current() is the live board of the play scene (tests false when there is none);
//     it is the same object as GameControl::instance.
//   - The meanings (and the rules the setters carry) are GameControl's; this class only names them.
//   - Main thread only.
#pragma once

#include <vector>

#include "GameCore/GameModeType.h"
#include "GameCore/ItemTable.h"
#include "core/Engine.h"
#include "play/PlayPanel.h"

// The board as the aim and the pieces see it.
class PlayBoard : public Engine::Component {
public:
    // The play scene's live board (tests false when there is none).
    static Engine::Ref<PlayBoard> Current() { return current; }

    // ---- the ball counters and speeds ----
    virtual float BallSpeed() const = 0;
    virtual float ThrowInterval() const = 0;
    virtual int MaxBalls() const = 0;
    virtual int BallStored() const = 0;
    virtual void SetBallStored(int value) = 0;
    virtual int BallReturned() const = 0;
    virtual void SetBallReturned(int value) = 0;
    virtual int ExtraBall() const = 0;
    virtual void SetExtraBall(int value) = 0;
    virtual bool IsRewarded() const = 0;
    virtual void SetRewardVisible(bool value) = 0;
    virtual void ResetBallStatus() = 0;
    virtual GameCore::GameModeType GameMode() const = 0;

    // ---- the panels and the play speed ----
    virtual bool IsGamePaused() const = 0;
    virtual bool IsDropButtonPressed() const = 0;
    virtual PlayPanel ActivePanel() const = 0;
    virtual void OnClickPauseButton() = 0;
    virtual void OnClickMiniMapPanelClose() = 0;
    virtual bool IsSpeedOffered() const = 0;
    virtual void StepPlaySpeed() = 0;

    // ---- the board ----
    virtual float FloorLimite() const = 0;
    virtual float FloorPosition() const = 0;
    virtual Engine::Vec2 BrickSize() const = 0;
    virtual Engine::Vec3 WpMainCamera() const = 0;
    virtual void DropStageRow() = 0;

    // ---- what the pieces report and read ----
    virtual int HitScore() const = 0;
    virtual void UpdateHitScore() = 0;
    virtual void EraseMiniMapCell(int row, int col, bool brick) = 0;
    virtual void CountItemFired(GameCore::ItemKind kind) = 0;
    virtual const std::vector<Engine::SpritePtr>& ItemSprite() const = 0;
    virtual const std::vector<Engine::SpritePtr>& ItemBallGlow() const = 0;
    virtual bool Sound() const = 0;
    virtual Engine::AudioSource* AudioBrickImpact() const = 0;

protected:
    // The board that Current() answers; set by the implementation when it becomes the live one.
    static Engine::Ref<PlayBoard> current;
};
