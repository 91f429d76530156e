#pragma once

namespace tamvolo::cli {

// While it lives, SIGINT and SIGTERM no longer end the process: the first
// one is kept for the batch, which stops after the file it is renaming. A
// second one ends the process as usual, for a batch that cannot stop.
class TStopSignals {
public:
    TStopSignals();
    ~TStopSignals();
    TStopSignals(const TStopSignals&) = delete;
    TStopSignals& operator=(const TStopSignals&) = delete;

    // The signal that asked to stop, or 0.
    int Caught() const;
};

// Exit status of a run stopped by the signal, as the shell reports a process
// it ended: 130 for SIGINT, 143 for SIGTERM.
int ExitStatusFor(int signal);

// A reader that went away (| head -1) must not end the batch half-way
// without a word: writing then fails with EPIPE and is reported.
void IgnoreBrokenPipe();

// A standard stream closed by the caller (>&-) is opened on /dev/null for
// reading, so its number is not handed to a file the program opens, and
// writing to it fails with EBADF as it would have.
void OccupyClosedStandardStreams();

} // namespace tamvolo::cli
