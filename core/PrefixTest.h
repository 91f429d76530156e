#pragma once

#include <string_view>

namespace tamvolo {

// True when the file name begins with the find prefix. Only the first 255
// bytes of each take part; with ignoreCase only the ASCII letters are folded.
// An empty prefix matches every name.
bool PrefixMatches(std::string_view fileName, std::string_view findPrefix, bool ignoreCase);

} // namespace tamvolo
