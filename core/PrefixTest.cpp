#include "PrefixTest.h"

#include "BoundedString.h"

namespace tamvolo {

bool PrefixMatches(std::string_view fileName, std::string_view findPrefix, bool ignoreCase) {
    if (findPrefix.empty())
        return true;
    const TBoundedString name(fileName);
    const TBoundedString prefix(findPrefix);
    return (ignoreCase ? SubStrPosIC(name, prefix) : SubStrPos(name, prefix)) == 1;
}

} // namespace tamvolo
