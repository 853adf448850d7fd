// AdProvider.h — the one small interface every source of adverts implements (house, http,
// scripted, off), and the on-screen presentation of one advert.
//
// Contract:
//   - CheckDependencies() and Load() run on the advert worker thread only. They may block (a
//     network answer, a realistic delay) but must return soon after Cancel(), which any thread may
//     call when the game shuts the service down. They never touch engine objects.
//   - A Load() that blocks also watches its LoadStop: once Requested(), it returns soon with
//     `interrupted` set and nothing else (a rewarded request needs the worker, or the load was
//     given up). The worker runs an interrupted load again later unless it was given up.
//   - A Load() that waits on something outside the program (the network) may instead return
//     `pending` and nothing else: the load is under way, and the worker calls Load() again with
//     the same request, and nothing else meanwhile, until it answers otherwise — at once on the
//     desktop's thread (the provider's own short wait paces it), on a later turn of the browser's
//     event loop in a page (which has one thread, given back between frames). A load given up
//     while pending is called once more, with its LoadStop requested, so that it can end.
//   - Present() runs on the main thread; the presentation it returns is owned by the advert object
//     and lives on the main thread. The callbacks it is given are called on the main thread, at
//     most once each for one showing: `earned` (rewarded only) before `closed`, or `failedToShow`
//     instead of both.
//   - A Deterministic() provider's results reach the game on a fixed frame (the frame after the
//     request plus the result's delayFrames), so that a seeded replay with adverts is the same
//     every time. Its Load() must then be quick: the frame waits for it.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "AdTypes.h"

namespace Ads {

// The outcome of the provider's readiness check (the app-services check); 0 means available.
enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled = 1,  // adverts switched off
    UnavailableInvalid = 2,   // a setting is malformed (the ad server address)
    UnavailableMissing = 3,   // something needed is missing or unreadable (the catalogue)
    UnavailableOther = 4,
};
// "Available", "UnavailableDisabled", ... (the name that goes into the log line).
std::string_view DependencyStatusName(DependencyStatus status);

// Tells a load in progress on the worker that it should stop early (see the contract). A
// default-made one never asks.
class LoadStop {
public:
    LoadStop() = default;
    LoadStop(const std::atomic<bool>& preempted, const std::atomic<bool>& cancelled)
        : _preempted(&preempted), _cancelled(&cancelled) {}
    // True once the load should return (any thread).
    bool Requested() const {
        return (_preempted && _preempted->load()) || (_cancelled && _cancelled->load());
    }

private:
    const std::atomic<bool>* _preempted = nullptr;
    const std::atomic<bool>* _cancelled = nullptr;
};

// What a showing advert reports back (main thread).
struct PresentCallbacks {
    std::function<void(double)> earned;  // a rewarded advert was watched to the end
    std::function<void()> closed;        // the player closed the advert
    std::function<void(const AdError&)> failedToShow;
};

// One advert on screen (or, for the scripted provider, pretending to be).
class AdPresentation {
public:
    virtual ~AdPresentation() = default;
    // Banners: shows or hides the strip. Full-screen adverts ignore it.
    virtual void SetVisible(bool visible) = 0;
    // Takes the advert off screen at once, with no further callbacks.
    virtual void Dismiss() = 0;
    // Called once per frame by the advert pump while the presentation lives.
    virtual void Tick() {}
    // True while it is on screen.
    virtual bool Visible() const = 0;
};

// A source of adverts.
class AdProvider {
public:
    virtual ~AdProvider() = default;
    // "house", "http", "scripted" or "off".
    virtual std::string Name() const = 0;
    // Worker thread: is everything the provider needs there (catalogue readable, address sane)?
    virtual DependencyStatus CheckDependencies() = 0;
    // Worker thread: fetches one advert for the request; a blocking load watches `stop`.
    virtual LoadResult Load(const AdRequest& request, const LoadStop& stop) = 0;
    // Any thread: makes blocking work return soon (shutdown).
    virtual void Cancel() {}
    // Main thread: puts the advert on screen. `bannerSize` is used for banners. A null result
    // means it cannot be shown; the caller reports the failure.
    virtual std::shared_ptr<AdPresentation> Present(const AdContent& ad, AdSize bannerSize,
                                                    PresentCallbacks callbacks) = 0;
    // True when results must reach the game on a fixed frame (see the contract).
    virtual bool Deterministic() const { return false; }
};

}  // namespace Ads
