#include "LinkOpener.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace tamvolo {
namespace {

constexpr int OpenerWaitMs = 5000;

} // namespace

bool OpenLink(const QString& link) {
    const QUrl url(link, QUrl::TolerantMode);
    if (!url.isValid())
        return false;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return false;

    // Owned by the application rather than this frame: an opener that outlives
    // the wait must not be killed when we return.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // The encoded form is what a mail program or browser expects of a URI; a
    // space typed into the link becomes %20 here.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start(opener, {QString::fromUtf8(url.toEncoded())});
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }

    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    timeout.start(OpenerWaitMs);
    if (process->state() != QProcess::NotRunning)
        // Input waits until we are done, so a second click cannot start a
        // second opener from inside this one.
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (process->state() != QProcess::NotRunning)
        return true;
    const bool handedOn = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    process->deleteLater();
    return handedOn;
}

} // namespace tamvolo
