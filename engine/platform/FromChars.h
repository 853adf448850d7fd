// FromChars.h — std::from_chars for every number type on every toolchain the game is built with.
//
// Contract:
//   - Engine::FromChars(first, last, value) behaves as std::from_chars(first, last, value) with the
//     default format: no leading white space or '+', decimal or exponent notation, "inf"/"nan";
//     value is left alone on failure (out of range included); ptr is the first character not used.
//   - Integers go straight to std::from_chars. Floating-point numbers are read by strtod/strtof
//     on a bounded copy in both builds (the browser build's C++ library has no floating-point
//     from_chars, and one reader everywhere gives the same value everywhere); the game never
//     changes the C locale, so the decimal point is '.'.
#pragma once

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>
#include <type_traits>

namespace Engine {

namespace detail {
// The length of the longest prefix of [first, last) that from_chars would read as a decimal
// floating-point number (0 when none).
inline size_t FloatPrefix(const char* first, const char* last) {
    const char* p = first;
    auto digit = [&](const char* q) { return q < last && *q >= '0' && *q <= '9'; };
    auto lower = [](char c) { return char((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c); };
    auto word = [&](const char* q, const char* w) {
        for (; *w; ++w, ++q)
            if (q >= last || lower(*q) != *w) return false;
        return true;
    };
    if (p < last && *p == '-') ++p;
    if (word(p, "infinity")) return size_t(p + 8 - first);
    if (word(p, "inf")) return size_t(p + 3 - first);
    if (word(p, "nan")) {
        const char* q = p + 3;
        if (q < last && *q == '(') {  // nan(n-char-sequence)
            const char* r = q + 1;
            while (r < last && (std::isalnum(static_cast<unsigned char>(*r)) || *r == '_')) ++r;
            if (r < last && *r == ')') return size_t(r + 1 - first);
        }
        return size_t(q - first);
    }
    bool any = false;
    while (digit(p)) ++p, any = true;
    if (p < last && *p == '.') {
        ++p;
        while (digit(p)) ++p, any = true;
    }
    if (!any) return 0;
    if (p < last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < last && (*q == '+' || *q == '-')) ++q;
        if (digit(q)) {
            while (digit(q)) ++q;
            p = q;
        }
    }
    return size_t(p - first);
}
}  // namespace detail

template <typename T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
    if constexpr (std::is_floating_point_v<T>) {
        const size_t n = detail::FloatPrefix(first, last);
        if (n == 0) return {first, std::errc::invalid_argument};
        const std::string text(first, n);  // strtod needs an end; the copy stops at the number
        char* end = nullptr;
        errno = 0;
        T v;
        if constexpr (std::is_same_v<T, float>)
            v = std::strtof(text.c_str(), &end);
        else if constexpr (std::is_same_v<T, double>)
            v = std::strtod(text.c_str(), &end);
        else
            v = std::strtold(text.c_str(), &end);
        const char* ptr = first + (end - text.c_str());
        // Out of range either way (an overflow, or an underflow that loses the value): from_chars
        // reports it and leaves the value alone.
        if (errno == ERANGE) return {ptr, std::errc::result_out_of_range};
        value = v;
        return {ptr, std::errc{}};
    } else {
        return std::from_chars(first, last, value);
    }
}

}  // namespace Engine
