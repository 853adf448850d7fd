// OffProvider.h — no adverts at all: every load fails at once (delivered on the next frame), so
// the game takes its no-advert paths; nothing is ever shown.
#pragma once

#include "AdProvider.h"

namespace Ads {

// The "off" provider.
class OffProvider : public AdProvider {
public:
    std::string Name() const override { return "off"; }
    DependencyStatus CheckDependencies() override { return DependencyStatus::Available; }
    LoadResult Load(const AdRequest& request, const LoadStop&) override {
        return {std::nullopt,
                AdError{"adverts are off (no " + std::string(FormatName(request.format)) + ")"}};
    }
    std::shared_ptr<AdPresentation> Present(const AdContent&, AdSize, PresentCallbacks) override {
        return nullptr;
    }
    bool Deterministic() const override { return true; }
};

}  // namespace Ads
