#pragma once

#include <QString>
#include <string>

namespace tamvolo {

// A key that sorts texts character by character (by code point), except that
// a run of ASCII digits is compared with the run at the same place in the
// other text as a number: "file9" comes before "file10", "a02" ties with "a2",
// and a digit comes before a letter as the character '0' does. Keys compare
// as byte strings (std::string's operator<, memcmp), so a sort builds each
// key once. Used where the locale's collator has no numeric mode of its own
// (the C locale).
std::string NaturalSortKey(const QString& text);

// The order of the keys of a and b: negative, zero or positive.
int NaturalCompare(const QString& a, const QString& b);

} // namespace tamvolo
