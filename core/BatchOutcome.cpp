/*
 * Works out why a rename failed when its errno alone does not say. A permission error is checked
 * against the file's protection. EOPNOTSUPP takes the folder's reason for having no safe rename.
 * Any other error stays System, with no reason.
 */
#include "BatchOutcome.h"

#include <cerrno>

namespace tamvolo {

void ExplainFailure(TFileOutcome& outcome, const std::string& name, const TPathLookup& lookup) {
    outcome.Cause = TFailureCause::System;
    outcome.Reason.clear();
    if (outcome.Error == EPERM || outcome.Error == EACCES) {
        switch (lookup.FileProtection(name)) {
        case TPathLookup::TProtection::Immutable:
            outcome.Cause = TFailureCause::FileImmutable;
            return;
        case TPathLookup::TProtection::Sticky:
            outcome.Cause = TFailureCause::StickyFolder;
            return;
        default:
            return;
        }
    }
    if (outcome.Error == EOPNOTSUPP) {
        outcome.Reason = lookup.RenameImpossibleReason();
        if (!outcome.Reason.empty())
            outcome.Cause = TFailureCause::NoSafeRename;
    }
}

} // namespace tamvolo
