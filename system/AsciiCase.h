#pragma once

#include <string>
#include <string_view>

namespace tamvolo {

// ASCII letters only, whatever the locale: names, keys and prefixes compared
// or mapped this way give the same answer on every system. Works on char,
// char16_t and any other character type whose ASCII letters keep their codes.
template <typename C> constexpr C AsciiLower(C c) {
    return c >= C('A') && c <= C('Z') ? C(c + ('a' - 'A')) : c;
}
template <typename C> constexpr C AsciiUpper(C c) {
    return c >= C('a') && c <= C('z') ? C(c - ('a' - 'A')) : c;
}
template <typename C> constexpr bool IsAsciiLetter(C c) {
    return (c >= C('a') && c <= C('z')) || (c >= C('A') && c <= C('Z'));
}

inline void AsciiLowerInPlace(std::string& s) {
    for (char& c : s)
        c = AsciiLower(c);
}
inline void AsciiUpperInPlace(std::string& s) {
    for (char& c : s)
        c = AsciiUpper(c);
}

inline bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    }
    return true;
}

} // namespace tamvolo
