// SceneNames.h — the names by which scenes are loaded and scene objects are found, shared by the
// scene builders that create them and the components that look them up, so that a misspelt name
// is a compile error rather than a lookup that fails at run time.
//
// Contract: header-only constants; a builder names its objects with these and a component finds
// them with the same constant. Names are the game's own and must not change (save files and
// scripts do not depend on them, but tests and the play report do).
#pragma once

namespace SceneNames {
inline constexpr const char* SelectGameMode = "SelectGameMode";  // main menu, where the game starts
inline constexpr const char* StageMenu = "StageMenu";            // stage select
inline constexpr const char* GamePlay = "GamePlay";              // play
inline constexpr const char* PrivacyPolicy = "PrivacyPolicy";    // the offline privacy page
}  // namespace SceneNames

namespace ObjectNames {
// Shared by the menu scenes.
inline constexpr const char* Canvas = "Canvas";
inline constexpr const char* Progress = "Progress";  // the loading indicator (a clone)
inline constexpr const char* AudioSourceObject = "AudioSourceObject";
inline constexpr const char* MenuManager = "MenuManager";
inline constexpr const char* ButtonBack = "ButtonBack";

// Main menu.
inline constexpr const char* ButtonOneBall = "ButtonOneBall";
inline constexpr const char* ButtonEndless = "ButtonEndless";
inline constexpr const char* ButtonMultiThrows = "ButtonMultiThrows";
inline constexpr const char* ButtonOptions = "ButtonOptions";
inline constexpr const char* ButtonExitNo = "ButtonExitNo";
inline constexpr const char* ButtonExitYes = "ButtonExitYes";
inline constexpr const char* PanelExit = "PanelExit";
inline constexpr const char* PanelOptions = "PanelOptions";
inline constexpr const char* TextMessage = "TextMessage";
inline constexpr const char* ButtonSound = "ButtonSound";
inline constexpr const char* ButtonColourMarks = "ButtonColourMarks";
inline constexpr const char* TextKeys = "TextKeys";
inline constexpr const char* ButtonMenu = "ButtonMenu";
inline constexpr const char* ButtonReview = "ButtonReview";
inline constexpr const char* ButtonShare = "ButtonShare";
inline constexpr const char* ButtonPrivacy = "ButtonPrivacy";

// Stage select.
inline constexpr const char* ScrollViewOneBall = "ScrollViewOneBall";
inline constexpr const char* ScrollViewMulti = "ScrollViewMulti";
inline constexpr const char* Content = "Content";
inline constexpr const char* TextTitle = "TextTitle";

// Privacy page.
inline constexpr const char* ScrollViewPolicy = "ScrollViewPolicy";
inline constexpr const char* SaveFolder = "SaveFolder";  // the privacy page's line naming the save's folder

// Play: the board ("Canvas" is the in-play menu's canvas there).
inline constexpr const char* Floor = "Floor";      // the aiming base and the floor's collider
inline constexpr const char* WallTop = "WallTop";  // its lower edge bounds the touch band
inline constexpr const char* AudioGeneral = "AudioGeneral";
inline constexpr const char* AudioBrickImpact = "AudioBrickImpact";
inline constexpr const char* AudioWin = "AudioWin";
// Play: the interface GameControl writes.
inline constexpr const char* AdImage = "AdImage";
inline constexpr const char* BallImage = "BallImage";
inline constexpr const char* BallCounter = "BallCounter";
inline constexpr const char* TextStage = "TextStage";
inline constexpr const char* TextScoreStage = "TextScoreStage";
inline constexpr const char* TextScoreEndLess = "TextScoreEndLess";
inline constexpr const char* TextBestScore = "TextBestScore";
inline constexpr const char* TextMessageResult = "TextMessageResult";
inline constexpr const char* TextMessageBest = "TextMessageBest";
inline constexpr const char* PanelPause = "PanelPause";
inline constexpr const char* PanelContent = "PanelContent";
inline constexpr const char* PanelMessage = "PanelMessage";
inline constexpr const char* PanelMiniMap = "PanelMiniMap";
inline constexpr const char* PanelMiniMapFrame = "PanelMiniMapFrame";
inline constexpr const char* PanelAllStagesClear = "PanelAllStagesClear";
inline constexpr const char* PanelScoreStage = "PanelScoreStage";
inline constexpr const char* PanelScoreEndLess = "PanelScoreEndLess";
inline constexpr const char* LongTurnHint = "LongTurnHint";  // the hint's holder; its bubble a child
// The three stars of the message, of the score bars and of their glows, first to third.
inline constexpr const char* ImageStarMessage[3] = {"ImageStarMessage1", "ImageStarMessage2",
                                                    "ImageStarMessage3"};
inline constexpr const char* ImageStarLevel[3] = {"ImageStarLevel1", "ImageStarLevel2", "ImageStarLevel3"};
inline constexpr const char* ImageStarGlow[3] = {"ImageStarGlow1", "ImageStarGlow2", "ImageStarGlow3"};
}  // namespace ObjectNames
