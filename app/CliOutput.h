#pragma once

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
    // A name quoted for a message on standard error.
    std::string Quoted(const std::string& name) const;
    void Flush();

private:
    std::FILE* Out;
    std::FILE* Err;
    bool NullSeparated;
    bool OutIsTerminal;
    bool ErrIsTerminal;
};

// A name for a terminal: what the window shows, and no control characters
// that the terminal would act on.
std::string EscapedName(const std::string& name);

} // namespace tamvolo::cli
