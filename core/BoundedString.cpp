/*
 * Holds the fixed-size string's truncating copy and its 1-based byte search, plain and ignoring
 * ASCII case; the case-blind search upper-cases its by-value copies and hands them to the plain
 * one.
 */
#include "BoundedString.h"

#include "AsciiCase.h"

#include <algorithm>
#include <cstring>

namespace tamvolo {

TBoundedString::TBoundedString(std::string_view text) noexcept {
    // Input longer than 255 bytes is cut to 255, so the 8-bit length never wraps.
    Len = static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), MaxLength));
    std::memcpy(Bytes, text.data(), Len);
}

int SubStrPos(TBoundedString searched, TBoundedString sought) noexcept {
    const int n = searched.Length();
    const int m = sought.Length();
    if (n == 0 || m == 0 || m > n)
        return 0;
    const std::string_view hay = searched.View();
    const std::string_view needle = sought.View();
    // Tries each start from 0 to n-m: searching "abcab" for "ab" matches at start 0 and returns 1.
    for (int start = 0; start <= n - m; ++start) {
        if (hay.compare(start, m, needle) == 0)
            return start + 1;
    }
    return 0;
}

void StrUpCase(TBoundedString& s) noexcept {
    for (int i = 0; i < s.Len; ++i)
        s.Bytes[i] = AsciiUpper(s.Bytes[i]);
}

int SubStrPosIC(TBoundedString searched, TBoundedString sought) noexcept {
    // Both arguments are already copies, so upper-casing them leaves the caller's alone.
    StrUpCase(searched);
    StrUpCase(sought);
    return SubStrPos(searched, sought);
}

} // namespace tamvolo
