#pragma once

#include "CliOptions.h"

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>

namespace tamvolo::cli {

// What a run writes besides its failures, which are always written.
struct TOutputChoice {
    enum TWhen { Never, OnTerminal, Always };
    bool Records = false;       // renamed pairs on standard output
    bool NullSeparated = false; // as old NUL new NUL
    bool Notes = false;         // remarks that are no failure ("would keep its name")
    TWhen Summary = OnTerminal; // the closing summary on standard error
    bool Progress = true;       // the progress line, when standard error is a terminal
};

// As the Unix tools beside it: quiet but for failures and, on a terminal, the
// summary; --verbose lists every rename; a dry run is there to be read, so it
// lists them too; --quiet leaves failures alone; --null records always.
TOutputChoice ChooseOutput(const TCliRequest& request);

// Where the command line writes: renamed pairs to standard output, failures
// and the summary to standard error. A stream that is a terminal shows names
// as the window does, with undecodable bytes and control characters as \xNN;
// any other stream gets their exact bytes.
class TCliOutput {
public:
    TCliOutput(std::FILE* out, std::FILE* err, const TOutputChoice& choice);

    // old -> new, or old NUL new NUL, when records are asked for.
    void Renamed(const std::string& oldName, const std::string& newName);
    // One line on standard error: "tamvolo: " and the text. Always written.
    void Error(const std::string& text);
    // A remark, written when notes are asked for.
    void Note(const std::string& text);
    // The closing summary, written as chosen, or always when forced.
    void Summary(const std::string& text, bool forced = false);
    // A question on standard error, left open for the answer.
    void Prompt(const std::string& text);
    // A name quoted for a message on standard error.
    std::string Quoted(const std::string& name) const;
    // Writes out every record due; false when they could not all be written.
    bool FlushRecords();
    void Flush();

    // The error of the first write to standard output that failed (or of a
    // standard output that was closed to begin with); 0 while all went out.
    int OutputError() const { return OutError; }

    // A progress line on standard error when it is a terminal, once the work
    // has run for a moment: "renamed 1200 of 5000". Redrawn in place, a few
    // times a second; cleared before any other line reaches that terminal,
    // and by EndProgress for good.
    void StartProgress(const char* text, std::size_t total);
    void Progress(std::size_t done) {
        if (ShowsProgress)
            DrawProgress(done);
    }
    void EndProgress();

private:
    using TClock = std::chrono::steady_clock;
    void Put(const char* data, std::size_t size);
    void NoteOutputError();
    void ErrorLine(const std::string& text);
    void DrawProgress(std::size_t done);
    void ClearProgress();

    std::FILE* Out;
    std::FILE* Err;
    TOutputChoice Choice;
    bool OutIsTerminal;
    bool ErrIsTerminal;
    bool SameTerminal; // standard output and error show on one terminal
    int OutError = 0;
    bool ShowsProgress = false;
    bool ProgressShown = false;
    const char* ProgressText = ""; // untranslated, with %1 done and %2 the total
    std::size_t ProgressTotal = 0;
    TClock::time_point NextDraw;
};

// A name for a terminal: what the window shows, and no control characters
// that the terminal would act on.
std::string EscapedName(const std::string& name);

} // namespace tamvolo::cli
