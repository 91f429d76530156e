#include "CliOutput.h"

#include "CliText.h"
#include "FileRoutines.h"

#include <unistd.h>

namespace tamvolo::cli {

TCliOutput::TCliOutput(std::FILE* out, std::FILE* err, bool nullSeparated)
    : Out(out), Err(err), NullSeparated(nullSeparated), OutIsTerminal(::isatty(::fileno(out))),
      ErrIsTerminal(::isatty(::fileno(err))) {}

void TCliOutput::Renamed(const std::string& oldName, const std::string& newName) {
    if (NullSeparated) {
        std::fwrite(oldName.data(), 1, oldName.size() + 1, Out);
        std::fwrite(newName.data(), 1, newName.size() + 1, Out);
        return;
    }
    const std::string line = OutIsTerminal ? EscapedName(oldName) + " -> " + EscapedName(newName)
                                           : oldName + " -> " + newName;
    std::fwrite(line.data(), 1, line.size(), Out);
    std::fputc('\n', Out);
}

void TCliOutput::Error(const std::string& text) {
    // What was renamed so far comes first, so the two streams read in order
    // when they go to the same place.
    std::fflush(Out);
    ClearProgress();
    const std::string line = "tamvolo: " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), Err);
}

void TCliOutput::Prompt(const std::string& text) {
    std::fflush(Out);
    ClearProgress();
    const std::string line = "tamvolo: " + text;
    std::fwrite(line.data(), 1, line.size(), Err);
    std::fflush(Err);
}

std::string TCliOutput::Quoted(const std::string& name) const {
    return "'" + (ErrIsTerminal ? EscapedName(name) : name) + "'";
}

void TCliOutput::Flush() {
    std::fflush(Out);
    std::fflush(Err);
}

void TCliOutput::StartProgress(const char* text, std::size_t total) {
    ShowsProgress = ErrIsTerminal;
    ProgressText = text;
    ProgressTotal = total;
    // A short batch ends before anyone would read a progress line.
    NextDraw = TClock::now() + std::chrono::milliseconds(500);
}

void TCliOutput::DrawProgress(std::size_t done) {
    const TClock::time_point now = TClock::now();
    if (now < NextDraw)
        return;
    NextDraw = now + std::chrono::milliseconds(100);
    std::fflush(Out);
    const std::string line =
        Text(ProgressText, {std::to_string(done), std::to_string(ProgressTotal)});
    std::fprintf(Err, "\rtamvolo: %s\033[K", line.c_str());
    std::fflush(Err);
    ProgressShown = true;
}

void TCliOutput::ClearProgress() {
    if (!ProgressShown)
        return;
    std::fputs("\r\033[K", Err);
    ProgressShown = false;
    // Drawn again at once on the next file, not half a second later.
    NextDraw = TClock::now();
}

void TCliOutput::EndProgress() {
    ClearProgress();
    ShowsProgress = false;
}

std::string EscapedName(const std::string& name) {
    const QString shown = DisplayFileName(name);
    QString safe;
    safe.reserve(shown.size());
    for (const QChar c : shown) {
        if (c.category() == QChar::Other_Control)
            safe += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            safe += c;
    }
    return safe.toUtf8().toStdString();
}

} // namespace tamvolo::cli
