// AdCatalogue.cpp — parsing and checking the advert catalogue, and the per-format rotation.
#include "AdCatalogue.h"

#include <pugixml.hpp>

#include <cmath>
#include <set>

#include "io/Application.h"

namespace Ads {

namespace {

// Never returns, so each check in Parse() can be a plain guard with the code after it relying on
// the value checked.
[[noreturn]] void Fail(std::string_view source, const std::string& what) {
    throw CatalogueError("advert catalogue " + std::string(source) + ": " + what);
}

}  // namespace

// The adverts gather in a local list and become a catalogue only at the end, so a throw anywhere
// leaves nothing half read.
AdCatalogue AdCatalogue::Parse(std::string_view xml, std::string_view source) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed)
        Fail(source, std::string("not well-formed XML (") + parsed.description() + " at byte " +
                         std::to_string(parsed.offset) + ")");
    pugi::xml_node root = doc.child("adCatalogue");
    if (!root) Fail(source, "no <adCatalogue> root element");
    std::vector<AdContent> ads;
    std::set<std::string> ids;
    int index = 0;
    for (pugi::xml_node node : root.children("ad")) {
        // Counted from 1 before any check, so that even an advert without an id can be located.
        // The third one, with id promo, is reported as "advert 3 'promo'".
        ++index;
        AdContent ad;
        ad.id = node.attribute("id").as_string();
        std::string place = "advert " + std::to_string(index) + (ad.id.empty() ? "" : " '" + ad.id + "'");
        if (ad.id.empty()) Fail(source, place + " has no id");
        if (!ids.insert(ad.id).second) Fail(source, place + ": the id is used twice");
        auto format = ParseFormat(node.attribute("format").as_string());
        if (!format) Fail(source, place + ": format must be banner, interstitial or rewarded");
        ad.format = *format;
        // A catalogue or a server may send any length; the views are made for these.
        ad.title = CapText(node.attribute("title").as_string(), MaxTitleChars);
        ad.text = CapText(node.attribute("text").as_string(), MaxTextChars);
        ad.image = node.attribute("image").as_string();
        ad.link = node.attribute("link").as_string();
        ad.promotes = node.attribute("promotes").as_string();
        if (ad.title.empty()) Fail(source, place + " has no title");
        // <in lang="espanol" title="..." text="..."/>: the same words in another language.
        for (pugi::xml_node in : node.children("in")) {
            std::string lang = in.attribute("lang").as_string();
            AdContent::Words words{CapText(in.attribute("title").as_string(), MaxTitleChars),
                                   CapText(in.attribute("text").as_string(), MaxTextChars)};
            if (lang.empty()) Fail(source, place + ": an <in> element has no lang");
            if (words.title.empty()) Fail(source, place + ": its " + lang + " words have no title");
            // Both texts must be present or both absent. If the advert has no text but its
            // translation does, the message says the words "have" a text; the other way round,
            // that they "lack" one.
            if (words.text.empty() != ad.text.empty())
                Fail(source,
                     place + ": its " + lang + " words " + (ad.text.empty() ? "have" : "lack") + " a text");
            // emplace() keeps the first entry and returns false on a repeat. The language is
            // copied in, not moved, because the message still needs it.
            if (!ad.translations.emplace(lang, std::move(words)).second)
                Fail(source, place + ": " + lang + " is given twice");
        }
        if (ad.image.empty()) Fail(source, place + " has no image");
        if (!Engine::Io::IsOpenableUrl(ad.link))
            Fail(source, place + ": link '" + ad.link + "' is not a plain http(s) or mailto address");
        // The fallback applies when the attribute is absent: a banner then gets 1 second, while
        // the other formats get -1, which the range check refuses. They must therefore state their
        // seconds.
        double seconds = node.attribute("seconds").as_double(ad.format == AdFormat::Banner ? 1 : -1);
        // NaN compares false with both bounds, so it has to be refused separately.
        if (!std::isfinite(seconds) || seconds < 1 || seconds > 30)
            Fail(source, place + ": seconds must be between 1 and 30");
        ad.seconds = float(seconds);
        // The attribute is read for rewarded adverts only. Without it the value is -1, which is
        // refused.
        if (ad.format == AdFormat::Rewarded) {
            double reward = node.attribute("reward").as_double(-1);
            if (!std::isfinite(reward) || reward < 1 || reward > 1000)
                Fail(source, place + ": reward must be between 1 and 1000");
            ad.reward = reward;
        }
        ads.push_back(std::move(ad));
    }
    return AdCatalogue(std::move(ads));
}

// The lock covers the turn counter, and the advert is returned by value, so the caller holds
// nothing that points into the catalogue.
std::optional<AdContent> AdCatalogue::Next(AdFormat format) {
    std::lock_guard lock(_mutex);
    size_t& turn = _turn[int(format)];
    // An advert of what the player is playing now would tell them what they are doing.
    std::vector<const AdContent*> matching;
    for (const AdContent& ad : _ads)
        if (ad.format == format && !PromotesWhatIsPlaying(ad)) matching.push_back(&ad);
    // Returning here keeps the modulo below from dividing by zero and leaves the turn where it
    // was.
    if (matching.empty()) return std::nullopt;
    // The turn only grows and is reduced to the adverts that match now: turn 4 with three matches
    // picks index 1. When the game being played changes the matches, the same turn may land on
    // another advert.
    const AdContent& chosen = *matching[turn % matching.size()];
    ++turn;
    return chosen.In(CurrentAdWords().language);
}

}  // namespace Ads
