#pragma once

#include "CliOptions.h"
#include "CliOutput.h"

namespace tamvolo::cli {

// Exit statuses, as scripts see them.
enum TExitStatus : int { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };

// Renames the listed files of the request's folder as the window's batch
// does: the file list's names and order, the same prefix test, new name and
// no-replace rename. A failure stops the batch unless KeepGoing.
int RunRename(const TCliRequest& request, TCliOutput& output);

} // namespace tamvolo::cli
