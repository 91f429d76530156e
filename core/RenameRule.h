#pragma once

#include "NameList.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamvolo {

// What a batch reads of the window, as plain values. Names and prefixes are
// bytes, used exactly as given.
struct TRenameInputs {
    TNameList Items;            // bare names, in list order
    std::vector<bool> Selected; // parallel to Items; empty means none selected
    // The listed directory. The rename batch shows it in its messages and
    // takes the names against the process's current directory, which the
    // caller keeps on the listed directory (the file browser does).
    std::string Directory;
    std::string FindPrefix;
    std::string ReplacePrefix;
    int CaseChoice = 2; // 0 lower, 1 upper, anything else as is
    bool IgnoreCase = false;
    // Parallel to Items: each file's inode as the directory read gave it;
    // empty when not known (or when Items views the list, which knows them),
    // and then looked up as the batch begins.
    std::vector<std::uint64_t> Inodes;
};

// The inode the directory read gave the item; 0 when not known.
std::uint64_t KnownInode(const TRenameInputs& inputs, std::size_t index);

// The rule every walk over the list follows, the rename itself and its dry
// run alike, so the two can never drift apart.

// True when no item is selected, so that every item takes part.
bool NoneSelected(const TRenameInputs& inputs);

// True when the item at index is one the batch works on: it takes part (it
// is selected, or nothing is) and its name begins with the find prefix.
bool TakesPart(const TRenameInputs& inputs, std::size_t index, bool noneSelected);

// The replace prefix followed by what is left of the name once the find
// prefix's length is taken off, then the case choice over the whole of it.
std::string NewNameFor(const TRenameInputs& inputs, std::string_view name);
// The same into out, whose buffer is reused from name to name.
void NewNameInto(const TRenameInputs& inputs, std::string_view name, std::string& out);

} // namespace tamvolo
