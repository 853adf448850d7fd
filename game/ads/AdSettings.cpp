// AdSettings.cpp — build settings, environment overrides and the provider factory.
#include "AdSettings.h"

#include <cstdlib>

#include "BuildSettings.h"
#include "HouseProvider.h"
#include "HttpProvider.h"
#include "OffProvider.h"
#include "ScriptedProvider.h"
#include "platform/Log.h"

namespace Ads {

namespace {

// Settles which advert provider runs and with what settings, then builds it. The name comes from
// the first source that gives a known one: the choice held here, the environment, the build
// setting, and finally house. MakeProvider turns that name into a new object, reading the
// environment again each time, so a later choice affects only providers made after it. An empty
// string here means that nothing was chosen.
std::string& Choice() {
    static std::string choice;
    return choice;
}

std::string Env(const char* name) {
    // getenv returns null for an unset variable; turning that into an empty string makes unset and
    // empty look alike, and callers then fall back.
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

}  // namespace

const AdSettings& BuiltAdSettings() {
    // Filled by position, so the order must match the fields of AdSettings; they are all strings,
    // so swapped values would still compile.
    static const AdSettings settings{BuildSettings::AdUnitBanner,
                                     BuildSettings::AdUnitRewarded,
                                     BuildSettings::AdUnitInterstitialWifi,
                                     BuildSettings::AdUnitInterstitialCellular,
                                     BuildSettings::AdServer,
                                     BuildSettings::AdProvider};
    return settings;
}

std::string AdServerAddress() {
    std::string env = Env("BRICKVOLLEY_AD_SERVER");
    return env.empty() ? BuiltAdSettings().adServer : env;
}

long AdServerTimeoutMs() {
    const long Default = HttpProvider::Options{}.timeoutMs;
    const std::string env = Env("BRICKVOLLEY_AD_TIMEOUT_MS");
    if (env.empty()) return Default;
    char* end = nullptr;
    const long ms = std::strtol(env.c_str(), &end, 10);
    // The whole text must be a number in range: "500" is taken, but "500ms" leaves `end` at the
    // "m" and "50" is too small, so both get the default.
    if (end && *end == 0 && ms >= 100 && ms <= 600000) return ms;
    Engine::LogWarning("BRICKVOLLEY_AD_TIMEOUT_MS=" + env + " is not 100..600000 milliseconds; using " +
                       std::to_string(Default));
    return Default;
}

bool IsProviderName(std::string_view name) {
    return name == "house" || name == "http" || name == "scripted" || name == "off";
}

bool SetProviderChoice(std::string_view name) {
    if (!IsProviderName(name)) return false;
    Choice() = std::string(name);
    return true;
}

std::string ChosenProviderName() {
    if (!Choice().empty()) return Choice();
    std::string env = Env("BRICKVOLLEY_ADS");
    if (!env.empty()) {
        if (IsProviderName(env)) return env;
        // Static, because the name is worked out afresh on each call and the same warning would
        // otherwise repeat.
        static bool told = false;
        if (!told)
            Engine::LogWarning("BRICKVOLLEY_ADS=" + env + " is not house, http, scripted or off; ignored");
        told = true;
    }
    const std::string& built = BuiltAdSettings().provider;
    if (IsProviderName(built)) return built;
    Engine::LogWarning("build setting ad_provider=" + built + " is not a provider; using house");
    return "house";
}

std::shared_ptr<AdProvider> MakeProvider(std::string_view name) {
    if (name == "house") return std::make_shared<HouseProvider>();
    if (name == "http") {
        HttpProvider::Options options;
        options.server = AdServerAddress();
        options.timeoutMs = AdServerTimeoutMs();
        return std::make_shared<HttpProvider>(options);
    }
    if (name == "scripted") {
        std::string script = Env("BRICKVOLLEY_ADS_SCRIPT");
        std::string error;
        auto answers = ScriptedAnswers::Parse(script, error);
        if (!answers) {
            // A script that does not parse still yields a provider: default-made answers take its
            // place, so the dereference below has a value.
            Engine::LogWarning("BRICKVOLLEY_ADS_SCRIPT: " + error + "; using the default script");
            answers = ScriptedAnswers{};
        }
        return std::make_shared<ScriptedProvider>(*answers);
    }
    if (name == "off") return std::make_shared<OffProvider>();
    return nullptr;
}

std::shared_ptr<AdProvider> MakeConfiguredProvider() {
    return MakeProvider(ChosenProviderName());
}

}  // namespace Ads
