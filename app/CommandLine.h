#pragma once

namespace tamvolo::cli {

// Runs the command line on a QCoreApplication, never touching a display;
// gives the exit status.
int RunCommandLine(int argc, char* argv[]);

} // namespace tamvolo::cli
