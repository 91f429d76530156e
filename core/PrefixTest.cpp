#include "PrefixTest.h"

#include "AsciiCase.h"
#include "BoundedString.h"

#include <algorithm>

namespace tamvolo {
namespace {} // namespace

bool PrefixMatches(std::string_view fileName, std::string_view findPrefix, bool ignoreCase) {
    if (findPrefix.empty())
        return true;
    // The same answer as finding the bounded prefix at position 1 of the
    // bounded name, compared in place: the list is tested name by name on
    // every keystroke, and two 255-byte copies per name cost more than the test.
    const std::size_t max = TBoundedString::MaxLength;
    const std::string_view name = fileName.substr(0, std::min(fileName.size(), max));
    const std::string_view prefix = findPrefix.substr(0, std::min(findPrefix.size(), max));
    if (prefix.size() > name.size())
        return false;
    if (!ignoreCase)
        return name.compare(0, prefix.size(), prefix) == 0;
    return std::equal(prefix.begin(), prefix.end(), name.begin(),
                      [](char a, char b) { return AsciiUpper(a) == AsciiUpper(b); });
}

} // namespace tamvolo
