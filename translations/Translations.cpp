#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <array>

// Resources of a static library must be registered by name from outside any namespace.
static void InitTranslationResources() {
    Q_INIT_RESOURCE(tamvolo_translations);
}

namespace tamvolo {
namespace {

// Where the program's compiled translations sit, inside the executable.
const QString ProgramCatalogs = QStringLiteral(":/i18n");

// The translators are owned by the application; a second call deletes the
// first call's.
std::array<QPointer<QTranslator>, 3>& Installed() {
    static std::array<QPointer<QTranslator>, 3> installed;
    return installed;
}

QTranslator* Load(const QLocale& locale, const QString& catalog, const QString& folder) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(locale, catalog, QStringLiteral("_"), folder) &&
        QCoreApplication::installTranslator(translator))
        return translator;
    delete translator;
    return nullptr;
}

} // namespace

void InstallTranslations(const QLocale& locale) {
    InitTranslationResources();
    for (QPointer<QTranslator>& t : Installed())
        delete t.data();
    // Searched last installed first: the locale's language, then English.
    Installed() = {
        Load(QLocale(QLocale::English), QStringLiteral("tamvolo"), ProgramCatalogs),
        Load(locale, QStringLiteral("tamvolo"), ProgramCatalogs),
        Load(locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)),
    };
}

QString TranslateWithoutApplication(const QLocale& locale, const char* context,
                                    const char* source) {
    InitTranslationResources();
    QTranslator translator;
    if (translator.load(locale, QStringLiteral("tamvolo"), QStringLiteral("_"), ProgramCatalogs)) {
        const QString text = translator.translate(context, source);
        if (!text.isEmpty())
            return text;
    }
    return QString::fromUtf8(source);
}

} // namespace tamvolo
