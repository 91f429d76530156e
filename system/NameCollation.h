#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tamvolo {

inline constexpr std::size_t NamesPerSortRun = std::size_t{1} << 16;
// Up to this many names the keys of all of them are few enough to keep at
// once, and the merge's second key per name would only slow the start.
inline constexpr std::size_t NamesSortedWhole = std::size_t{1} << 18;

// Puts ids in the order of their names as the lists show them: the display
// texts compared in the user's locale with letter case ignored and runs of
// digits compared as numbers (file9 before file10; leading zeros count only
// between otherwise equal names); equal texts ordered by their bytes, so
// that the order never depends on the order the ids came in. The order is
// QCollator's (case-insensitive, numeric mode on); in the C locale the code
// points after case folding, digits again as numbers. The collation keys
// live in one buffer and go with the sort, so a million names cost no key
// object each. A longer list is sorted in runs of namesPerRun names, then
// merged: only one run's keys are alive at a time (at a million names all
// keys at once are as large as the folder's read), for making each key twice.
// A namesPerRun of 0 sorts up to NamesSortedWhole names whole and longer
// lists in runs of NamesPerSortRun.
void SortByDisplayOrder(std::vector<std::uint32_t>& ids,
                        const std::function<std::string_view(std::uint32_t)>& nameOf,
                        std::size_t namesPerRun = 0);

class TCollator;

// The same order one pair at a time, for putting a name into its place in a
// list already sorted.
class TDisplayOrder {
public:
    TDisplayOrder();
    ~TDisplayOrder();
    TDisplayOrder(const TDisplayOrder&) = delete;
    TDisplayOrder& operator=(const TDisplayOrder&) = delete;

    // The name's collation key; keys compare as byte strings.
    std::string Key(std::string_view name) const;
    // a before b: by key, equal keys by the names' bytes.
    static bool Less(std::string_view keyA, std::string_view nameA, std::string_view keyB,
                     std::string_view nameB);

private:
    std::unique_ptr<TCollator> Collator;
};

} // namespace tamvolo
