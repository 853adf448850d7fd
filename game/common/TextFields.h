// TextFields.h — internal helpers shared by the data core's text readers (the stage-set text and
// the tile maps' attributes and CSV layers): trimming, whole-number fields, and a field as it is
// shown in an error message (not installed).
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace GameCore::Detail {

// Space, tab, line breaks, vertical tab and form feed.
constexpr bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// `s` without the white space around it.
constexpr std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// A decimal int32 with an optional '+' and nothing else around it but white space.
inline bool ParseInt32(std::string_view text, int32_t& out) {
    std::string_view s = Trim(text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// A field as messages show it: quoted, cut after 24 characters.
inline std::string Quoted(std::string_view field) {
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on the operator+ chain here.
    std::string q(1, '"');
    q.append(field.substr(0, 24));
    q.append(field.size() > 24 ? "...\"" : "\"");
    return q;
}

}  // namespace GameCore::Detail
