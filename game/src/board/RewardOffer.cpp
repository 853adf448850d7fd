// RewardOffer.cpp — the offer's amount and text (see RewardOffer.h).
#include "board/RewardOffer.h"

#include <string_view>

#include "board/EndlessTuning.h"

namespace {
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement containing `from` is not
    // matched again; `from` must not be empty, or the loop would never end.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}
}  // namespace

// Only OneStream reads rowCounter, turning it into a level that indexes the ball table.
int RewardOffer::Amount(GameCore::GameModeType mode, int rowCounter) {
    switch (mode) {
        case GameCore::GameModeType::MultiStream:
            return MultiStreamExtraBallAd;
        case GameCore::GameModeType::OneStream:
            return EndlessTuning::ExtraBallAd[size_t(EndlessTuning::Level(rowCounter))];
        case GameCore::GameModeType::OneBall:
            break;
    }
    // OneBall lands here.
    return 1;
}

std::string RewardOffer::Text(const std::string& adText, int amount) {
    std::string text = adText;
    ReplaceAll(text, "xx", std::to_string(amount));
    if (amount == 1) {
        // With amount 1, "xx balls!" has become "1 balls!" and ends as "1 ball!".
        ReplaceAll(text, "s ", " ");
        ReplaceAll(text, "s!", "!");
    }
    return text;
}
