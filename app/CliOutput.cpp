#include "CliOutput.h"

#include "CliText.h"
#include "FileRoutines.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace tamvolo::cli {

namespace {

bool OnOneTerminal(std::FILE* a, std::FILE* b) {
    struct stat sa {
    }, sb{};
    return ::fstat(::fileno(a), &sa) == 0 && ::fstat(::fileno(b), &sb) == 0 &&
           sa.st_rdev == sb.st_rdev;
}

} // namespace

TOutputChoice ChooseOutput(const TCliRequest& request) {
    TOutputChoice choice;
    choice.NullSeparated = request.Null;
    switch (request.Verbosity) {
    case TVerbosity::Quiet:
        choice.Records = request.Null;
        choice.Summary = TOutputChoice::Never;
        choice.Progress = false;
        break;
    case TVerbosity::Normal:
        choice.Records = request.Null || request.DryRun;
        choice.Notes = request.DryRun;
        choice.Summary = request.DryRun ? TOutputChoice::Always : TOutputChoice::OnTerminal;
        break;
    case TVerbosity::Verbose:
        choice.Records = true;
        choice.Notes = true;
        choice.Summary = TOutputChoice::Always;
        break;
    }
    return choice;
}

TCliOutput::TCliOutput(std::FILE* out, std::FILE* err, const TOutputChoice& choice)
    : Out(out), Err(err), Choice(choice), OutIsTerminal(::isatty(::fileno(out))),
      ErrIsTerminal(::isatty(::fileno(err))),
      SameTerminal(OutIsTerminal && ErrIsTerminal && OnOneTerminal(out, err)) {
    // A closed standard output (or one open for reading only) refuses even an
    // empty write, so a run that is to write records fails before it renames.
    if (Choice.Records && ::write(::fileno(out), "", 0) < 0)
        OutError = errno;
}

void TCliOutput::Put(const char* data, std::size_t size) {
    if (std::fwrite(data, 1, size, Out) != size)
        NoteOutputError();
}

// Kept from the write that failed: errno says why, and a later one would
// only repeat it.
void TCliOutput::NoteOutputError() {
    if (OutError == 0)
        OutError = errno ? errno : EIO;
}

void TCliOutput::Renamed(const std::string& oldName, const std::string& newName) {
    if (!Choice.Records)
        return;
    if (SameTerminal)
        ClearProgress();
    if (Choice.NullSeparated) {
        Put(oldName.data(), oldName.size() + 1);
        Put(newName.data(), newName.size() + 1);
        return;
    }
    const std::string line = (OutIsTerminal ? EscapedName(oldName) + " -> " + EscapedName(newName)
                                            : oldName + " -> " + newName) +
                             "\n";
    Put(line.data(), line.size());
}

bool TCliOutput::FlushRecords() {
    if (std::fflush(Out) != 0)
        NoteOutputError();
    return OutError == 0;
}

void TCliOutput::ErrorLine(const std::string& text) {
    // What was renamed so far comes first, so the two streams read in order
    // when they go to the same place.
    FlushRecords();
    ClearProgress();
    const std::string line = "tamvolo: " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), Err);
}

void TCliOutput::Error(const std::string& text) {
    ErrorLine(text);
}

void TCliOutput::Note(const std::string& text) {
    if (Choice.Notes)
        ErrorLine(text);
}

void TCliOutput::Summary(const std::string& text, bool forced) {
    const bool shown = forced || Choice.Summary == TOutputChoice::Always ||
                       (Choice.Summary == TOutputChoice::OnTerminal && ErrIsTerminal);
    if (shown)
        ErrorLine(text);
}

void TCliOutput::Prompt(const std::string& text) {
    FlushRecords();
    ClearProgress();
    const std::string line = "tamvolo: " + text;
    std::fwrite(line.data(), 1, line.size(), Err);
    std::fflush(Err);
}

std::string TCliOutput::Quoted(const std::string& name) const {
    return "'" + (ErrIsTerminal ? EscapedName(name) : name) + "'";
}

void TCliOutput::Flush() {
    FlushRecords();
    std::fflush(Err);
}

void TCliOutput::StartProgress(const char* text, std::size_t total) {
    // Lines of renamed files on the same terminal tell the progress already.
    ShowsProgress = ErrIsTerminal && Choice.Progress && !(Choice.Records && SameTerminal);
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
    FlushRecords();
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
