#include "CliOutput.h"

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
    const std::string line = "tamvolo: " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), Err);
}

std::string TCliOutput::Quoted(const std::string& name) const {
    return "'" + (ErrIsTerminal ? EscapedName(name) : name) + "'";
}

void TCliOutput::Flush() {
    std::fflush(Out);
    std::fflush(Err);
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
