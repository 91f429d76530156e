/*
 * Keeps names back to back in one string, each closed by a NUL, with Starts holding where each
 * begins, so name i runs from Starts[i] up to the next start, less its NUL.
 */
#include "NameArena.h"

#include <limits>
#include <stdexcept>

namespace tamvolo {

void TNameArena::Reserve(std::size_t names, std::size_t bytes) {
    Starts.reserve(names);
    Buffer.reserve(bytes);
}

TNameArena TNameArena::CopyWithRoom(const TNameArena& from, std::size_t moreNames,
                                    std::size_t moreBytes) {
    TNameArena copy;
    copy.Reserve(from.Starts.size() + moreNames, from.Buffer.size() + moreBytes);
    copy.Starts.insert(copy.Starts.end(), from.Starts.begin(), from.Starts.end());
    copy.Buffer.append(from.Buffer);
    return copy;
}

void TNameArena::Add(std::string_view name) {
    // The +1 is the NUL; keeping the end within 32 bits lets every start fit its uint32_t offset.
    if (Buffer.size() + name.size() + 1 > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("more than 4 GiB of file names");
    Starts.push_back(std::uint32_t(Buffer.size()));
    Buffer.append(name);
    Buffer.push_back('\0');
}

void TNameArena::FitIfLoose() {
    tamvolo::FitIfLoose(Buffer);
    tamvolo::FitIfLoose(Starts);
}

void TNameArena::Clear() {
    Buffer = {};
    Starts = {};
}

} // namespace tamvolo
