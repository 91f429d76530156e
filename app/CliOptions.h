#pragma once

#include <QString>
#include <QStringList>
#include <string>

namespace tamvolo::cli {

// How much a run says. Quiet: failures only. Normal: failures, and on a
// terminal the one-line summary. Verbose: every rename and the summary.
// Records asked for with --null are always written.
enum class TVerbosity { Quiet, Normal, Verbose };

// What one run of the command line is asked to do. Prefixes, mask and folder
// are bytes, exactly as given in argv.
struct TCliRequest {
    std::string Directory = ".";
    std::string FindPrefix;
    std::string ReplacePrefix;
    std::string Mask = "*.*";
    int CaseChoice = 2; // 0 lower, 1 upper, 2 as is: the window's radio group
    bool IgnoreCase = false;
    bool KeepGoing = false;
    bool DryRun = false;
    bool Null = false;
    TVerbosity Verbosity = TVerbosity::Normal;
    bool Undo = false; // take back the folder's last batch
    bool Yes = false;  // without asking
};

struct TParseResult {
    enum TKind { Run, Help, Version, UsageError };
    TKind Kind = UsageError;
    TCliRequest Request;
    QString Text; // the help text, or what is wrong with the arguments
};

// Arguments are taken one byte per character (Latin-1), so a prefix or folder
// that is not valid UTF-8 survives the parser; ArgumentsOf builds such a list.
QStringList ArgumentsOf(int argc, char* argv[]);
TParseResult ParseArguments(const QStringList& arguments);

// The short usage shown after a usage error.
QString UsageLine();

// True when any argument is an option: the command line runs without a window.
// A lone folder (after "--" too) opens the window there.
bool WantsCommandLine(int argc, char* argv[]);
// The folder the window opens at; empty for the current directory.
std::string WindowFolder(int argc, char* argv[]);

} // namespace tamvolo::cli
