// BannerView.h — one banner advert: created for an ad unit with a size and a screen position,
// loaded with a request, then shown, hidden and destroyed by the game.
//
// Contract:
//   - Main thread only. A new view is hidden; Show() before the advert has arrived makes it appear
//     when it does. A failed load raises OnBannerAdLoadFailed (logged by the AdManager) and the
//     view stays hidden and unusable.
//   - Destroy() takes the strip off screen for good; IsDestroyed() is then true. A load result
//     that arrives after Destroy() is dropped.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "AdProvider.h"

namespace Ads {

namespace detail {
struct ClientCore;
}

// Where a banner sits.
enum class AdPosition { Top, Bottom };

// The banner view.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    BannerView(std::weak_ptr<detail::ClientCore> core, std::string adUnitId, AdSize size,
               AdPosition position);
    ~BannerView();

    // Requests an advert for this view's unit (empty request: the unit id and the format only).
    void LoadAd();
    // Shows the strip (once its advert is there).
    void Show();
    // Hides the strip.
    void Hide();
    // Removes the strip for good.
    void Destroy();
    // True once destroyed.
    bool IsDestroyed() const { return _destroyed; }
    // True once an advert has arrived (and it was not destroyed).
    bool IsLoaded() const { return _content.has_value() && !_destroyed; }
    // True while the strip is on screen.
    bool IsVisible() const;
    // The size it was created with.
    AdSize Size() const { return _size; }
    // Its position.
    AdPosition Position() const { return _position; }
    // Its ad unit id.
    const std::string& AdUnitId() const { return _adUnitId; }
    // The advert shown, if any.
    const std::optional<AdContent>& Content() const { return _content; }

    // Raised when a full-screen page the banner opened is closed.
    std::function<void()> OnAdFullScreenContentClosed;
    // Raised when the load fails.
    std::function<void(const AdError&)> OnBannerAdLoadFailed;

private:
    void Deliver(LoadResult result);
    void Fail(const AdError& error);

    std::weak_ptr<detail::ClientCore> _core;
    std::string _adUnitId;
    AdSize _size;
    AdPosition _position;
    std::optional<AdContent> _content;
    std::shared_ptr<AdPresentation> _presentation;
    bool _wantVisible = false;
    bool _destroyed = false;
    bool _failed = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Ads
