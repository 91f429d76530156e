#pragma once

#include "CliOptions.h"
#include "CliOutput.h"

#include <cstdio>

namespace tamvolo::cli {

// Takes back the request's folder's last journalled batch: says what it will
// do and asks on the terminal (or goes ahead on --yes), renames back, and
// lists on standard error every file left as it is, with why. ExitOk when
// every file went back or there was nothing to undo.
int RunUndo(const TCliRequest& request, TCliOutput& output, std::FILE* answers);

} // namespace tamvolo::cli
