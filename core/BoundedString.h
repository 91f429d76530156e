#pragma once

#include <cstdint>
#include <string_view>

namespace tamvolo {

// A string of at most 255 bytes held with its length in a fixed-size value:
// no heap, copied by value. Longer input keeps its first 255 bytes.
class TBoundedString {
public:
    static constexpr int MaxLength = 255;

    constexpr TBoundedString() = default;
    explicit TBoundedString(std::string_view text) noexcept;

    int Length() const noexcept { return Len; }
    bool Empty() const noexcept { return Len == 0; }
    // 0-based byte access; the routines below speak of 1-based positions.
    unsigned char At(int index) const noexcept { return Bytes[index]; }
    std::string_view View() const noexcept { return {reinterpret_cast<const char*>(Bytes), Len}; }

private:
    friend void StrUpCase(TBoundedString& s) noexcept;

    std::uint8_t Len = 0;
    unsigned char Bytes[MaxLength] = {};
};

// Position (1-based) of the first occurrence of Sought within Searched,
// compared byte for byte; 0 when absent, or when either string is empty.
int SubStrPos(TBoundedString searched, TBoundedString sought) noexcept;

// Raises the 26 ASCII small letters to capitals, byte by byte; nothing else changes.
void StrUpCase(TBoundedString& s) noexcept;

// As SubStrPos with ASCII letter case ignored; the caller's strings stay as they are.
int SubStrPosIC(TBoundedString searched, TBoundedString sought) noexcept;

} // namespace tamvolo
