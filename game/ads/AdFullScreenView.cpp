// AdFullScreenView.cpp — the frame, close button and countdown the full-screen views share.
#include "AdFullScreenView.h"

#include <utility>

#include "AdOverlay.h"

namespace Ads {

void AdFullScreenView::BuildFrame(const AdContent& ad, Engine::SpritePtr art, PresentCallbacks callbacks,
                                  float defaultSeconds) {
    _ad = ad;
    _callbacks = std::move(callbacks);
    _left = ad.seconds > 0 ? ad.seconds : defaultSeconds;
    detail::BuildFullScreenFrame(*this, ad, std::move(art));
}

void AdFullScreenView::AddCloseButton(std::function<void()> press) {
    _close = &detail::BuildCloseButton(*this, {130, 130}, "\u00d7", 90);
    _close->OnClick().AddListener(std::move(press));
}

void AdFullScreenView::Close() {
    if (_closed) return;
    _closed = true;
    GetGameObject().SetActive(false);
    if (_callbacks.closed) _callbacks.closed();
}

bool AdFullScreenView::CountDown() {
    _left -= Engine::Time::UnscaledDeltaTime();
    if (_left > 0) return true;
    _left = 0;
    return false;
}

}  // namespace Ads
