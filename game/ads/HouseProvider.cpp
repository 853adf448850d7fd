// HouseProvider.cpp — the packaged catalogue, the realistic delay and the overlay presentation.
#include "HouseProvider.h"

#include "AdOverlay.h"
#include "platform/Log.h"
#include "platform/ResourceFiles.h"

namespace Ads {

HouseProvider::HouseProvider(Options options) : _options(std::move(options)) {}

// The first caller reads and parses while holding the lock; later callers wait for it and get the
// remembered outcome. A failure is remembered too, so it is logged once and never retried.
bool HouseProvider::EnsureCatalogue() {
    std::lock_guard lock(_mutex);
    if (_tried) return _catalogue.has_value();
    // Set before the read, so an exception still counts as the one attempt.
    _tried = true;
    try {
        std::string xml;
        std::string source = _options.catalogueXml ? "(given)" : AdCatalogue::PackagedPath;
        if (_options.catalogueXml) {
            xml = *_options.catalogueXml;
        } else {
            std::vector<std::uint8_t> bytes = Engine::ReadResourceBytes(AdCatalogue::PackagedPath);
            xml.assign(bytes.begin(), bytes.end());
        }
        _catalogue = AdCatalogue::Parse(xml, source);
        return true;
    } catch (const std::exception& e) {
        // Kept for Load, which puts it in the error of every later request.
        _catalogueError = e.what();
        Engine::LogError(std::string("adverts: ") + e.what());
        return false;
    }
}

DependencyStatus HouseProvider::CheckDependencies() {
    return EnsureCatalogue() ? DependencyStatus::Available : DependencyStatus::UnavailableMissing;
}

LoadResult HouseProvider::Load(const AdRequest& request, const LoadStop&) {
    if (!EnsureCatalogue()) return {std::nullopt, AdError{"no house adverts: " + _catalogueError}};
    // Taken only after EnsureCatalogue has released the same non-recursive mutex; it covers the
    // catalogue's Next and the delay generator.
    std::lock_guard lock(_mutex);
    // The minimum stands unless the maximum is larger. The defaults draw from 15 to 40, both
    // included, and the draw precedes the lookup, so a request without fill also advances the
    // sequence.
    int delay = _options.minDelayFrames;
    if (_options.maxDelayFrames > _options.minDelayFrames)
        delay = std::uniform_int_distribution<int>(_options.minDelayFrames, _options.maxDelayFrames)(_delays);
    std::optional<AdContent> ad = _catalogue->Next(request.format);
    if (!ad)
        return {std::nullopt,
                AdError{"no fill: the catalogue has no " + std::string(FormatName(request.format))}, delay};
    // Its art is decoded meanwhile, off the main thread, not in the frame it shows.
    PrepareAdArt(ad->image);
    return {std::move(ad), std::nullopt, delay};
}

std::shared_ptr<AdPresentation> HouseProvider::Present(const AdContent& ad, AdSize bannerSize,
                                                       PresentCallbacks callbacks) {
    return PresentOverlay(ad, bannerSize, std::move(callbacks));
}

}  // namespace Ads
