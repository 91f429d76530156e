#pragma once

#include "FolderSnapshot.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tamvolo {

// How one file of a rename batch ended.
enum class TFileResult : unsigned char {
    Renamed,   // it has its new name
    Unchanged, // its new name is its old one: nothing to do
    Gone,      // no longer there (or no longer a file): passed over
    Failed,    // the rename failed; Error and Cause say why
    NotTried,  // the batch stopped before it
};

// What a failed rename's errno does not say by itself.
enum class TFailureCause : unsigned char {
    System,        // the system's errno is the reason
    FileImmutable, // the file is marked immutable or append-only
    StickyFolder,  // a sticky folder keeps the file for its owner
    NoSafeRename,  // the folder offers no rename that cannot replace; Reason says why
};

// One file's outcome, as the batch reports it to its UI. The names are
// views into the batch's own strings, valid during the report only.
struct TFileOutcome {
    std::size_t Position = 0; // the file's place in the plan
    std::string_view Name;
    std::string_view NewName;
    TFileResult Result = TFileResult::NotTried;
    // A failed rename's errno (or, renamed, why LeftAs could not be put
    // back); 0 when no call gave a reason.
    int Error = 0;
    TFailureCause Cause = TFailureCause::System;
    std::string Reason; // NoSafeRename: the folder's own reason
    // A file left under a temporary name of ours, renamed or not: another
    // program took the name back while the file was set aside.
    std::string LeftAs;
};

// The true cause of a rename that failed with error, where the system's
// answer hides it: EPERM / EACCES from a file's marks or a sticky folder,
// EOPNOTSUPP from a folder with no safe rename. Fills outcome's Cause and
// Reason.
void ExplainFailure(TFileOutcome& outcome, const std::string& name, const TPathLookup& lookup);

} // namespace tamvolo
