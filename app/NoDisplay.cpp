#include "NoDisplay.h"

#include "TranslatedText.h"
#include "Translations.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tamvolo::cli {
namespace {

struct THeldMessage {
    QtMsgType Type;
    QByteArray Category;
    QString Text;
};

QtMessageHandler PreviousHandler = nullptr;
std::vector<THeldMessage> Held;

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Qt says why in a warning ("could not connect to display :1") before its
// fatal message, whose advice (reinstalling) does not fit a missing display.
void HoldBackPlatformMessages(QtMsgType type, const QMessageLogContext& context,
                              const QString& text) {
    if (type != QtFatalMsg) {
        Held.push_back({type, QByteArray(context.category), text});
        return;
    }
    const QString& first = Held.empty() ? text : Held.front().Text;
    const std::string line = NoDisplayLine(first.section(QLatin1Char('\n'), 0, 0).toStdString());
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(2);
}

// No application object exists yet: the text comes from the catalogue itself.
std::string Said(const char* source) {
    return TranslateWithoutApplication(QLocale::system(), "tamvolo::cli", source).toStdString();
}

} // namespace

std::string MissingDisplayReason() {
    if (IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY"))
        return {};
    return Said(QT_TRANSLATE_NOOP("tamvolo::cli", "neither DISPLAY nor WAYLAND_DISPLAY is set"));
}

std::string NoDisplayLine(const std::string& reason) {
    // Qt's reason is in bytes as Qt gave it.
    return "tamvolo: " +
           FilledBytes(Said(QT_TRANSLATE_NOOP(
                           "tamvolo::cli",
                           "no display found (%1); to rename from the command line, give options, "
                           "as in tamvolo --find IMG_ --replace Rome_ DIR (see tamvolo --help)")),
                       {reason}) +
           "\n";
}

TDisplayFailureGuard::TDisplayFailureGuard() {
    Held.clear();
    PreviousHandler = qInstallMessageHandler(HoldBackPlatformMessages);
}

TDisplayFailureGuard::~TDisplayFailureGuard() {
    qInstallMessageHandler(PreviousHandler);
    // The start went well: what Qt said on the way is said after all.
    for (const THeldMessage& m : Held) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.Category.constData());
        if (PreviousHandler)
            PreviousHandler(m.Type, context, m.Text);
    }
    Held.clear();
}

} // namespace tamvolo::cli
