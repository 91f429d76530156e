#include "LinkOpener.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace tamvolo {

void OpenLink(const QString& link, const QObject* context, std::function<void()> onFailure) {
    const QUrl url(link, QUrl::TolerantMode);
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!url.isValid() || opener.isEmpty()) {
        onFailure();
        return;
    }

    // Owned by the application rather than the caller: the opener may well
    // outlive the dialog it was started from, and must not be killed with it.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::finished, context,
                     [onFailure](int exitCode, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || exitCode != 0)
                             onFailure();
                     });
    // The encoded form is what a mail program or browser expects of a URI; a
    // space typed into the link becomes %20 here.
    process->start(opener, {QString::fromUtf8(url.toEncoded())});
    // Starting is a fork and an exec: it does not wait on the opener itself.
    if (!process->waitForStarted()) {
        delete process;
        onFailure();
    }
}

} // namespace tamvolo
