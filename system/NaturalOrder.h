#pragma once

#include <QString>

namespace tamvolo {

// Compares two texts character by character, except that a run of ASCII
// digits in both at the same place is compared as a number: "file9" comes
// before "file10", "a02" ties with "a2". Used where the locale's collator has
// no numeric mode of its own (the C locale). Negative, zero or positive.
int NaturalCompare(const QString& a, const QString& b);

} // namespace tamvolo
