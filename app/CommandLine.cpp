#include "CommandLine.h"

#include "CliOptions.h"
#include "CliRename.h"
#include "CliSignals.h"
#include "CliUndo.h"
#include "Translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace tamvolo::cli {
namespace {

// False when the text could not all be written.
bool Write(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream) ==
               std::size_t(bytes.size()) &&
           std::fflush(stream) == 0;
}

// Help and version are the run's whole output: one that cannot be written
// fails, as it does for the other tools (tamvolo --help >/dev/full).
int WriteResult(const QString& text) {
    if (Write(stdout, text))
        return ExitOk;
    const int error = errno;
    Write(stderr, QStringLiteral("tamvolo: %1\n")
                      .arg(QCoreApplication::translate("tamvolo::cli",
                                                       "cannot write to standard output: %1")
                               .arg(QString::fromLocal8Bit(std::strerror(error)))));
    return ExitFailed;
}

} // namespace

int RunCommandLine(int argc, char* argv[]) {
    // Before any file is opened, so none takes a standard stream's number.
    OccupyClosedStandardStreams();
    IgnoreBrokenPipe();
    // Taken before the application object sees argv.
    const QStringList arguments = ArgumentsOf(argc, argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tamvolo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAMVOLO_VERSION));
    InstallTranslations(QLocale::system());
    const TParseResult parsed = ParseArguments(arguments);
    switch (parsed.Kind) {
    case TParseResult::Help:
        return WriteResult(parsed.Text);
    case TParseResult::Version:
        return WriteResult(QStringLiteral("tamvolo %1\n").arg(QStringLiteral(TAMVOLO_VERSION)));
    case TParseResult::UsageError:
        Write(stderr, QStringLiteral("tamvolo: %1\n%2\n").arg(parsed.Text, UsageLine()));
        return ExitUsage;
    case TParseResult::Run:
        break;
    }
    // Large blocks into a pipe or file: a batch of 100,000 names writes one
    // line each. A terminal keeps its lines coming as they happen.
    static char buffer[1 << 16];
    if (!::isatty(STDOUT_FILENO))
        std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    TCliOutput output(stdout, stderr, ChooseOutput(parsed.Request));
    if (parsed.Request.Undo)
        return RunUndo(parsed.Request, output, stdin);
    return RunRename(parsed.Request, output);
}

} // namespace tamvolo::cli
