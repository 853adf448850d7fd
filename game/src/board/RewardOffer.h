// RewardOffer.h — the in-play offer of balls for a rewarded advert: when it shows, how many balls
// it grants, its text, and the routines of the advert and the banner it runs.
//
// Contract: the rules need no scene (tested alone); GameControl shows the offer and starts the
// routines (they run on its component) and keeps their handles here.
#pragma once

#include <string>

#include "GameCore/GameModeType.h"
#include "core/Engine.h"

class RewardOffer {
public:
    // Extra balls a watched rewarded advert grants in MultiStream.
    static constexpr int MultiStreamExtraBallAd = 15;

    // A roll of 1..5 shows the offer on two values in five.
    static bool Shows(int roll) { return roll == 1 || roll == 4; }
    // Balls a watched advert grants: by mode, the endless game by the level of its rows.
    static int Amount(GameCore::GameModeType mode, int rowCounter);
    // "ad_text" with the amount for "xx" (singular endings for one ball).
    static std::string Text(const std::string& adText, int amount);

    // The rewarded advert's wait and show, and the banner's delayed show.
    Engine::RoutineHandle rewardedRoutine, bannerRoutine;
};
