#include "CommandLine.h"

#include "CliOptions.h"
#include "CliRename.h"
#include "CliUndo.h"
#include "Translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <cstdio>
#include <unistd.h>

namespace tamvolo::cli {
namespace {

void Write(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
}

} // namespace

int RunCommandLine(int argc, char* argv[]) {
    // Taken before the application object sees argv.
    const QStringList arguments = ArgumentsOf(argc, argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tamvolo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAMVOLO_VERSION));
    InstallTranslations(QLocale::system());
    const TParseResult parsed = ParseArguments(arguments);
    switch (parsed.Kind) {
    case TParseResult::Help:
        Write(stdout, parsed.Text);
        return ExitOk;
    case TParseResult::Version:
        Write(stdout, QStringLiteral("tamvolo %1\n").arg(QStringLiteral(TAMVOLO_VERSION)));
        return ExitOk;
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
    TCliOutput output(stdout, stderr, parsed.Request.Null);
    if (parsed.Request.Undo)
        return RunUndo(parsed.Request, output, stdin);
    return RunRename(parsed.Request, output);
}

} // namespace tamvolo::cli
