// AdFullScreenView.cpp — the frame, close button and countdown the full-screen views share.
#include "AdFullScreenView.h"

#include <utility>

#include "AdOverlay.h"
#include "core/Runtime.h"

namespace Ads {

void AdFullScreenView::BuildFrame(const AdContent& ad, Engine::SpritePtr art, PresentCallbacks callbacks,
                                  float defaultSeconds) {
    _ad = ad;
    _callbacks = std::move(callbacks);
    _left = ad.seconds > 0 ? ad.seconds : defaultSeconds;
    detail::BuildFullScreenFrame(*this, ad, std::move(art));
    // The advert's picture is new and fills the view: its first frame is built over a few short
    // ones while the scene below stays on screen.
    Engine::Runtime::Current().HoldDrawingUntilReady();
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
