// ScriptedProvider.cpp — the scripted answers and the frame-counted presentation.
#include "ScriptedProvider.h"

#include <charconv>

#include "platform/FromChars.h"

namespace Ads {

namespace {

// A presentation with no picture: it counts frames, then reports as scripted.
class ScriptedPresentation : public AdPresentation {
public:
    // Full-screen formats are visible from the start; a banner stays hidden until
    // SetVisible(true).
    ScriptedPresentation(AdFormat format, ScriptedAnswers answers, double reward, PresentCallbacks callbacks)
        : _format(format), _answers(answers), _reward(reward), _callbacks(std::move(callbacks)) {
        _visible = format != AdFormat::Banner;
    }
    void SetVisible(bool visible) override {
        if (_format == AdFormat::Banner && !_over) _visible = visible;
    }
    // Ends the advert silently: no callback runs, and _over makes later ticks return at once.
    void Dismiss() override {
        _over = true;
        _visible = false;
    }
    bool Visible() const override { return _visible; }
    // Takes one step per call. With frames = 3, an interstitial closes on tick 3. A watched
    // rewarded advert pays on tick 3 and closes on tick 4, while one closed early closes on tick 3
    // unpaid. A banner never ends by itself.
    void Tick() override {
        if (_over || _format == AdFormat::Banner) return;
        if (_answers.show == ScriptedShow::FailToShow) {
            // The state is closed before the callback runs, so code called from it already finds
            // the advert over and hidden, and a further tick cannot report a second ending.
            End();
            if (_callbacks.failedToShow) _callbacks.failedToShow(AdError{"scripted failure to show"});
            return;
        }
        if (++_frames < _answers.frames) return;
        // A watched advert pays on its last frame and closes on the next one, as a real one would.
        if (_format == AdFormat::Rewarded && _answers.show == ScriptedShow::Watch && !_paid) {
            // Set before the callback so that the reward is paid once; the next tick then falls
            // through to the close.
            _paid = true;
            if (_callbacks.earned) _callbacks.earned(_reward);
            return;
        }
        End();
        if (_callbacks.closed) _callbacks.closed();
    }

private:
    void End() {
        _over = true;
        _visible = false;
    }
    AdFormat _format;
    // A copy taken when the advert is presented, so SetAnswers does not alter one already on
    // screen.
    ScriptedAnswers _answers;
    double _reward;
    PresentCallbacks _callbacks;
    int _frames = 0;
    bool _visible = false, _over = false, _paid = false;
};

// Succeeds only if the whole text is a number: "3x" stops before the x and is refused.
bool ParseNumber(std::string_view v, double& out) {
    auto [p, ec] = Engine::FromChars(v.data(), v.data() + v.size(), out);
    return ec == std::errc() && p == v.data() + v.size();
}

}  // namespace

// Starts from the defaults and overwrites them item by item, so empty text yields the defaults and
// a repeated key keeps its last value. Spaces are not trimmed: " show" is an unknown key. The
// first bad item ends the parse, and `error` is written only then.
std::optional<ScriptedAnswers> ScriptedAnswers::Parse(std::string_view text, std::string& error) {
    ScriptedAnswers a;
    while (!text.empty()) {
        size_t comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        // The last item needs its own case: npos + 1 wraps to 0, which would keep the whole text
        // and loop forever.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        if (item.empty()) continue;
        size_t eq = item.find('=');
        if (eq == std::string_view::npos) {
            error = "'" + std::string(item) + "' is not key=value";
            return std::nullopt;
        }
        std::string_view key = item.substr(0, eq), value = item.substr(eq + 1);
        // Leaves the target as it was when the value is neither word; the false then becomes the
        // "bad value" error below.
        auto fill = [&](bool& target) {
            if (value == "fill" || value == "nofill") {
                target = value == "fill";
                return true;
            }
            return false;
        };
        double number = 0;
        bool ok = true;
        if (key == "banner")
            ok = fill(a.fillBanner);
        else if (key == "interstitial")
            ok = fill(a.fillInterstitial);
        else if (key == "rewarded")
            ok = fill(a.fillRewarded);
        else if (key == "show") {
            if (value == "watch")
                a.show = ScriptedShow::Watch;
            else if (value == "early")
                a.show = ScriptedShow::CloseEarly;
            else if (value == "fail")
                a.show = ScriptedShow::FailToShow;
            else
                ok = false;
        } else if (key == "reward") {
            ok = ParseNumber(value, number) && number >= 0 && number <= 1000;
            a.reward = number;
        } else if (key == "frames") {
            // A fraction is accepted and cut off, so 2.9 gives 2 frames.
            ok = ParseNumber(value, number) && number >= 1 && number <= 100000;
            a.frames = int(number);
        } else if (key == "status") {
            // Unlike frames, a fraction is refused here: 2.5 differs from int(2.5) = 2.
            ok = ParseNumber(value, number) && number >= 0 && number <= 4 && number == int(number);
            a.status = DependencyStatus(int(number));
        } else {
            error = "unknown key '" + std::string(key) + "'";
            return std::nullopt;
        }
        if (!ok) {
            error = "bad value '" + std::string(value) + "' for " + std::string(key);
            return std::nullopt;
        }
    }
    return a;
}

// Answers in a single call, never pending, and ignores the stop. Loads without a fill are counted
// too.
LoadResult ScriptedProvider::Load(const AdRequest& request, const LoadStop&) {
    ++_loads;
    // One locked copy serves the whole load, so a SetAnswers from another thread cannot mix old
    // and new answers within it.
    const ScriptedAnswers answers = Answers();
    bool fill = request.format == AdFormat::Banner         ? answers.fillBanner
                : request.format == AdFormat::Interstitial ? answers.fillInterstitial
                                                           : answers.fillRewarded;
    if (!fill) return {std::nullopt, AdError{"scripted no fill"}};
    AdContent ad;
    ad.id = "scripted_" + std::string(FormatName(request.format));
    ad.format = request.format;
    ad.title = "Scripted advert";
    ad.image = "AdHouse/" + ad.id;
    // The .invalid domain is reserved and never resolves, so the link leads nowhere.
    ad.link = "https://example.invalid/scripted";
    ad.reward = request.format == AdFormat::Rewarded ? answers.reward : 0;
    ad.seconds = 1;
    return {ad, std::nullopt};
}

std::shared_ptr<AdPresentation> ScriptedProvider::Present(const AdContent& ad, AdSize,
                                                          PresentCallbacks callbacks) {
    // The reward comes from the advert, as fixed at load time, while the ending and frame count
    // come from the answers in force now; a SetAnswers between load and show changes only the
    // latter.
    return std::make_shared<ScriptedPresentation>(ad.format, Answers(), ad.reward, std::move(callbacks));
}

}  // namespace Ads
