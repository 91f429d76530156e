#pragma once

#include "CliOutput.h"
#include "CliSignals.h"
#include "RenameRule.h"

#include <string>

namespace tamvolo::cli {

// Why a batch ended before its last file.
enum class TStop { None, Failure, Interrupted, OutputFailed };

struct TCounts {
    int Matched = 0;
    int Renamed = 0;
    int Unchanged = 0;
    int Gone = 0;
    int Failed = 0;
    int NotTried = 0;  // matching files after a stop
    int LeftAside = 0; // files left under a temporary name of ours
    TStop Stop = TStop::None;
};

// The batch ends early for a failed rename (unless KeepGoing), a signal, or
// records that cannot be written; in that order of blame.
TStop StopAfterFile(bool failed, bool keepGoing, const TStopSignals& stopSignals,
                    const TCliOutput& output);

// Runs the rename batch over inputs against the folder fd and tells each
// file's outcome as the command line does: records, failures on standard
// error, counts. A failure stops the batch unless keepGoing. Returns the
// exit status.
int RunBatch(const TRenameInputs& inputs, bool keepGoing, int fd, const TStopSignals& stopSignals,
             TCliOutput& output, TCounts& counts);

} // namespace tamvolo::cli
