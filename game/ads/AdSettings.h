// AdSettings.h — where the advert service takes its settings from, and which provider runs.
//
// Contract:
//   - The ad unit ids, the ad server address and the default provider are build settings
//     (data/settings/build.ini, compiled into BuildSettings.h); $BRICKVOLLEY_AD_SERVER overrides the
//     server address and $BRICKVOLLEY_ADS the provider; SetProviderChoice (the --ads option) wins
//     over both.
//   - An unknown provider name is refused by SetProviderChoice (false) and, in the variable or the
//     build setting, logged once and replaced by the house provider.
//   - Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "AdProvider.h"

namespace Ads {

// The built settings.
struct AdSettings {
    std::string adIdGamePlay;
    std::string adIdRewarded;
    std::string adIdInterstitialWifi;
    std::string adIdInterstitialCellular;
    std::string adServer;
    std::string provider;
};

// The settings compiled into the build.
const AdSettings& BuiltAdSettings();
// The ad server address in use: $BRICKVOLLEY_AD_SERVER, else the build setting.
std::string AdServerAddress();
// How long the http provider waits for a whole answer: $BRICKVOLLEY_AD_TIMEOUT_MS (100..600000),
// else 4000 ms (slow networks, and the checks that outwait the rewarded advert's own limit).
long AdServerTimeoutMs();
// True for "house", "http", "scripted" and "off".
bool IsProviderName(std::string_view name);
// Chooses the provider (the --ads option); false (and nothing changes) for an unknown name.
bool SetProviderChoice(std::string_view name);
// The provider name in use: the choice, else $BRICKVOLLEY_ADS, else the build setting.
std::string ChosenProviderName();
// A new provider by name (house, http with AdServerAddress(), scripted from
// $BRICKVOLLEY_ADS_SCRIPT, off); nullptr for an unknown name.
std::shared_ptr<AdProvider> MakeProvider(std::string_view name);
// MakeProvider(ChosenProviderName()).
std::shared_ptr<AdProvider> MakeConfiguredProvider();

}  // namespace Ads
