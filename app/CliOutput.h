#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>

namespace tamvolo::cli {

// Where the command line writes: renamed pairs to standard output, failures
// and the summary to standard error. A stream that is a terminal shows names
// as the window does, with undecodable bytes and control characters as \xNN;
// any other stream gets their exact bytes.
class TCliOutput {
public:
    TCliOutput(std::FILE* out, std::FILE* err, bool nullSeparated);

    // old -> new, or old NUL new NUL.
    void Renamed(const std::string& oldName, const std::string& newName);
    // One line on standard error: "tamvolo: " and the text.
    void Error(const std::string& text);
    // A question on standard error, left open for the answer.
    void Prompt(const std::string& text);
    // A name quoted for a message on standard error.
    std::string Quoted(const std::string& name) const;
    void Flush();

    // A progress line on standard error when it is a terminal, once the work
    // has run for a moment: "renamed 1200 of 5000". Redrawn in place, a few
    // times a second; Error clears it first, EndProgress for good.
    void StartProgress(const char* text, std::size_t total);
    void Progress(std::size_t done) {
        if (ShowsProgress)
            DrawProgress(done);
    }
    void EndProgress();

private:
    using TClock = std::chrono::steady_clock;
    void DrawProgress(std::size_t done);
    void ClearProgress();

    std::FILE* Out;
    std::FILE* Err;
    bool NullSeparated;
    bool OutIsTerminal;
    bool ErrIsTerminal;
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
