#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace tamvolo {

// Puts ids in the order of their names as the lists show them: the display
// texts compared in the user's locale with letter case ignored and numbers
// compared as text; equal texts ordered by their bytes, so that the order
// never depends on the order the ids came in. The order is QCollator's
// (case-insensitive, numeric mode off); the collation keys live in one
// buffer for the length of the sort and go with it, so a million names cost
// no key object each.
void SortByDisplayOrder(std::vector<std::uint32_t>& ids,
                        const std::function<std::string_view(std::uint32_t)>& nameOf);

} // namespace tamvolo
