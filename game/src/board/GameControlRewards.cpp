// GameControlRewards.cpp — the rewarded-ball offer, the rewarded advert and its balls, and the
// play banner's timing. The adverts themselves are the AdManager's; this file decides when.
//
// Sections: offer · rewarded advert · banner · scene adverts.
#include <algorithm>
#include <optional>

#include "AdManager.h"
#include "GameCore/Core.h"
#include "GameCore/SoundIndex.h"
#include "board/GameControl.h"
#include "board/GameControlText.h"
#include "board/PanelControl.h"
#include "io/Application.h"
#include "platform/Random.h"
#include "ui/UI.h"

using namespace Engine;
using RewardedStatus = Ads::AdManager::RewardedStatusType;

namespace {
// Where the reward effect plays: over the ball counter at the bottom left.
const Vec3 BallRewardAt(-2.4523f, -4.593f, 0);

// The in-play radial indicator while the rewarded advert loads: `fill` is the share of the wait
// gone (the request counts as failed when it is full); nullopt hides it.
void ShowRewardedWait(PanelControl* panel, std::optional<float> fill) {
    GameObject* progress = panel ? panel->Progress() : nullptr;
    if (!progress) return;
    if (!fill) {
        progress->SetActive(false);
        return;
    }
    if (!progress->ActiveSelf()) {
        progress->SetActive(true);
        progress->GetTransform().SetLocalPosition(Vec3(0, 0, 0));
    }
    const float f = std::clamp(*fill, 0.f, 1.f);
    auto images = progress->GetComponentsInChildren<UI::Image>(true);
    if (images.size() > 2) {
        images[1]->SetFillAmount(1 - f);
        images[2]->SetFillAmount(f);
    }
}
}  // namespace

// ==== offer =================================================================================

void GameControl::SetRewardVisible(bool value) {
    if (ButtonReward) ButtonReward->GetGameObject().SetActive(value);
    _view.SetRewardMessageVisible(value);
}

bool GameControl::IsRewardOfferShown() const {
    return ButtonReward && ButtonReward->GetGameObject().ActiveSelf();
}

int GameControl::RewardAmount() const {
    return RewardOffer::Amount(_cursor.mode, _cursor.randomRowCounter);
}

std::string GameControl::RewardOfferText(const std::string& adText, int amount) {
    return RewardOffer::Text(adText, amount);
}

void GameControl::ShowRewardedButtonAndMessage() {
    if (Io::InternetReachability() == Io::Reachability::NotReachable) return;
    const int r = Random::Shared().Range(1, 6);
    if (!RewardOffer::Shows(r)) return;
    _balls.SetReward(0);
    SetRewardVisible(true);
    const int n = RewardAmount();
    if (_cursor.mode == GameModeType::OneStream)
        _view.PlaceRewardOfferEndless(ButtonReward.Get(), ButtonMiniMap.Get());
    _view.ShowRewardMessage(RewardOfferText(GameText("ad_text"), n));
    if (ButtonReward)
        if (auto* label = ButtonReward->GetGameObject().GetComponentInChildren<UI::Text>(true))
            label->SetText("+" + std::to_string(n));
}

void GameControl::OnClickRewardedButton() {
    // The offer sits under the panels; a click can only reach it while play runs.
    if (_panels.Active() != PanelType::None) return;
    _panels.Show(PanelType::RewardedAd);
    SetRewardVisible(false);
    _panels.SetPaused(true);
    Ads::AdManager& ads = Ads::AdManager::Instance();
    ads.DestroyBanner();
    ads.LoadRewarded();
    ads.OnRewardedClose.Remove(this);
    Ref<GameControl> self(this);
    ads.OnRewardedClose.Add(this, [self] {
        if (self) self->OnRewardedClose();
    });
    StopRoutine(_offer.rewardedRoutine);
    _offer.rewardedRoutine = StartRoutine(ShowRewardedAndWaitResponse());
}

// ==== rewarded advert =======================================================================

Routine GameControl::ShowRewardedAndWaitResponse() {
    Ads::AdManager& ads = Ads::AdManager::Instance();
    // Play is held while the advert loads: the indicator says so and fills up to the manager's
    // limit, where a request with no answer counts as failed to load and play goes on.
    while (ads.RewardedStatus() == RewardedStatus::None) {
        ShowRewardedWait(_btnDropBall.Get(),
                         ads.RewardedLoadWaited() / Ads::AdManager::RewardedLoadTimeLimit);
        co_await NextFrame{};
    }
    ShowRewardedWait(_btnDropBall.Get(), std::nullopt);
    ads.ShowRewarded();
    // On screen: Show, then Earned once watched, until the player closes it.
    co_await WaitWhile{[&ads] { return ads.IsRewardedShowing(); }};
    // ClaimReward is true once per advert watched and closed: a repeated or late report pays nothing.
    if (ads.ClaimReward()) {
        const int n = RewardAmount();
        // The store first: with the reward already set, storing would count a reward ball down.
        _balls.SetStored(_balls.Stored() + n);
        _balls.SetReward(n);
        _balls.SetMaxBalls(_balls.MaxBalls() + n);
        UpdateBallCounterText();
        StartRoutine(ShowPlayerReward());
    }
    _panels.Release();
    SetRewardVisible(false);
    // An advert that never showed raises no close, and the banner went for it: bring it back.
    if (ads.RewardedStatus() == RewardedStatus::FailToLoad ||
        ads.RewardedStatus() == RewardedStatus::FailToShow)
        OnRewardedClose();
    ads.DestroyRewarded();
}

Routine GameControl::ShowPlayerReward() {
    if (BallReward) {
        GameObject& effect = Instantiate(BallReward, BallRewardAt);
        if (auto* anim = effect.GetComponent<Animator>()) anim->Play("BallReward");
    }
    _view.SetBallLookReward(_colorReward);
    PlaySound(GameCore::SoundIndex::Reward);
    UpdateBallCounterText();
    co_await NextFrame{};
}

void GameControl::OnRewardedClose() {
    Ads::AdManager::Instance().LoadBanner();
    StopRoutine(_offer.bannerRoutine);
    _offer.bannerRoutine = StartRoutine(ShowBannerAd(0.5f));
}

// ==== banner ================================================================================

Routine GameControl::ShowBannerAd(float time) {
    Ads::AdManager& ads = Ads::AdManager::Instance();
    // A stage start finds the banner destroyed after an interstitial or a rewarded advert.
    if (ads.IsBannerDestroyed()) ads.LoadBanner();
    co_await WaitForSeconds{time};
    // The first scene may come before the manager's readiness check: its own first banner would
    // replace this one.
    co_await WaitUntil{[&ads] { return ads.IsStarted(); }};
    // The panels that hide the banner show it again when they close.
    if (_panels.HidesBanner()) co_return;
    ads.ShowBanner();
}

// ==== scene adverts =========================================================================

void GameControl::StartSceneAdverts() {
    // The stage modes show the banner from the first-star animation; endless has none.
    if (_cursor.mode == GameModeType::OneStream) _offer.bannerRoutine = StartRoutine(ShowBannerAd(0.2f));
}

void GameControl::ReleaseSceneAdverts() {
    // The manager outlives the scene: nothing of this scene may stay subscribed or on screen.
    Ads::AdManager* ads = Ads::AdManager::InstanceOrNull();
    if (!ads) return;
    ads->OnRewardedClose.Remove(this);
    ads->DestroyBanner();
    ads->DestroyIntertitial();
    ads->DestroyRewarded();
}

// The end-of-stage message covers the board: the banner leaves with it (it comes back with the
// next stage, or is replaced after an interstitial).
void GameControl::HideBanner() {
    if (Ads::AdManager* ads = Ads::AdManager::InstanceOrNull()) ads->HideBanner();
}
