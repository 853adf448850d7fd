// StarScore.cpp — the threshold-file reader.
//
// Reader rules, elements in document order: "mode" sets the current mode from its attribute
// "name" ("c1b" is OneBall, any other name MultiStream; initially OneBall); "stage" appends a
// record numbered by its attribute "name" and makes it current; "score_1" and "score_2" set the
// current record's thresholds. Other elements are skipped.
#include "GameCore/StarScore.h"

#include <charconv>
#include <cmath>
#include <string>

#include "GameCore/DataError.h"
#include "XmlText.h"
#include "platform/FromChars.h"

namespace GameCore {

namespace {

std::string_view Trimmed(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    return s;
}

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    std::string_view s = Trimmed(text);
    if (s.empty()) return false;
    auto [end, ec] = Engine::FromChars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

std::vector<StarScore> ParseStarScores(std::string_view xmlText, std::string_view fileName) {
    pugi::xml_document doc;
    Detail::LoadXml(doc, xmlText, fileName);
    std::vector<StarScore> list;
    GameModeType mode = GameModeType::OneBall;
    StarScore* current = nullptr;
    const std::string file(fileName);
    Detail::ForEachElement(doc, [&](const pugi::xml_node& e) {
        std::string_view name = e.name();
        if (name == "mode") {
            mode = std::string_view(e.attribute("name").value()) == "c1b" ? GameModeType::OneBall
                                                                          : GameModeType::MultiStream;
        } else if (name == "stage") {
            StarScore s;
            s.Mode = mode;
            std::string_view number = e.attribute("name").value();
            if (!ParseNumber(number, s.Stage)) {
                throw DataError(file + ": stage name \"" + std::string(number.substr(0, 32)) +
                                "\" is not an integer");
            }
            list.push_back(s);
            current = &list.back();
        } else if (name == "score_1" || name == "score_2") {
            if (!current)
                throw DataError(file + ": \"" + std::string(name) + "\" comes before any \"stage\"");
            std::string text = Detail::ElementText(e);
            float value = 0;
            if (!ParseNumber(text, value)) {
                throw DataError(file + ": stage " + std::to_string(current->Stage) + ": " +
                                std::string(name) + " \"" + text.substr(0, 32) + "\" is not a number");
            }
            // The star levels divide by these and count on them growing: zero, negative,
            // infinite or NaN thresholds would draw broken star bars.
            if (!std::isfinite(value) || value <= 0) {
                throw DataError(file + ": stage " + std::to_string(current->Stage) + ": " +
                                std::string(name) + " \"" + text.substr(0, 32) +
                                "\" is not a finite positive number");
            }
            (name == "score_1" ? current->Score1 : current->Score2) = value;
        }
    });
    // A threshold left out would stay 0, which is no more drawable than a zero written out.
    for (const StarScore& s : list) {
        if (s.Score1 <= 0 || s.Score2 <= 0) {
            throw DataError(file + ": stage " + std::to_string(s.Stage) + ": " +
                            (s.Score1 <= 0 ? "score_1" : "score_2") + " is missing");
        }
    }
    return list;
}

}  // namespace GameCore
