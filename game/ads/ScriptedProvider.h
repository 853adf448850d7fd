// ScriptedProvider.h — deterministic adverts for tests and replays: fill or no fill per format,
// and how a shown advert ends (watched, closed early, or failing to show) after a fixed number of
// frames. Results reach the game on the frame after the request, so a seeded replay with adverts
// gives the same report every time.
//
// Script text ($BRICKVOLLEY_ADS_SCRIPT), comma-separated `key=value`, all optional:
//     banner=fill|nofill  interstitial=fill|nofill  rewarded=fill|nofill
//     show=watch|early|fail   reward=<amount>   frames=<frames on screen>   status=<0..4>
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "AdProvider.h"

namespace Ads {

// How a shown advert ends.
enum class ScriptedShow { Watch, CloseEarly, FailToShow };

// The scripted answers.
struct ScriptedAnswers {
    bool fillBanner = true;
    bool fillInterstitial = true;
    bool fillRewarded = true;
    ScriptedShow show = ScriptedShow::Watch;
    double reward = 10;
    int frames = 3;  // frames an interstitial or rewarded advert stays on screen
    DependencyStatus status = DependencyStatus::Available;
    // Parses the script text; nullopt with `error` set for a bad key or value.
    static std::optional<ScriptedAnswers> Parse(std::string_view text, std::string& error);
};

// The "scripted" provider.
class ScriptedProvider : public AdProvider {
public:
    explicit ScriptedProvider(ScriptedAnswers answers = {}) : _answers(answers) {}
    std::string Name() const override { return "scripted"; }
    DependencyStatus CheckDependencies() override { return Answers().status; }
    LoadResult Load(const AdRequest& request, const LoadStop&) override;
    std::shared_ptr<AdPresentation> Present(const AdContent& ad, AdSize bannerSize,
                                            PresentCallbacks callbacks) override;
    bool Deterministic() const override { return true; }

    // Changes the answers for later loads and shows (main thread, between frames).
    void SetAnswers(const ScriptedAnswers& answers) {
        std::lock_guard lock(_mutex);
        _answers = answers;
    }
    // The answers in use (any thread).
    ScriptedAnswers Answers() const {
        std::lock_guard lock(_mutex);
        return _answers;
    }
    // Loads answered so far (any thread).
    int Loads() const { return _loads.load(); }

private:
    mutable std::mutex _mutex;
    ScriptedAnswers _answers;
    std::atomic<int> _loads{0};
};

}  // namespace Ads
