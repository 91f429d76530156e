#pragma once

// Shared by the dialog tests: driving a modal dialog from inside its own
// loop, a fake xdg-open on PATH, and scripted message boxes.

#include "Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace tamvolo::test {

// Runs `action` on the modal dialog once its loop runs. If the action leaves
// the dialog open, it is closed after a while so a failing test cannot hang;
// `timedOut` then tells.
inline void WhenModal(std::function<void(QDialog*)> action, bool* timedOut = nullptr) {
    QTimer::singleShot(0, [action = std::move(action), timedOut] {
        QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            QFAIL("no modal dialog is open");
            return;
        }
        action(dialog);
        QTimer::singleShot(5000, [dialog, timedOut] {
            if (dialog && dialog->isVisible()) {
                if (timedOut)
                    *timedOut = true;
                dialog->done(-1);
            }
        });
    });
}

// A directory holding an xdg-open script, put first on PATH for the
// lifetime of the object. The script writes its arguments, one per line, to
// a record file and exits with the given code.
class FakeOpener {
public:
    explicit FakeOpener(int exitCode, int sleepSeconds = 0) : OldPath(qgetenv("PATH")) {
        const QString script = Dir.filePath(QStringLiteral("xdg-open"));
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the fake xdg-open");
        const QByteArray sleep =
            sleepSeconds > 0 ? "sleep " + QByteArray::number(sleepSeconds) + "\n" : "";
        file.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + RecordPath().toUtf8() + "'\n" + sleep +
                   "exit " + QByteArray::number(exitCode) + "\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // /bin stays reachable for the script's own printf and sleep.
        qputenv("PATH", Dir.path().toUtf8() + ":/usr/bin:/bin");
    }
    ~FakeOpener() { qputenv("PATH", OldPath); }
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    QString RecordPath() const { return Dir.filePath(QStringLiteral("record")); }
    bool WasCalled() const { return QFile::exists(RecordPath()); }
    // The arguments the script was given.
    QStringList Arguments() const {
        QFile file(RecordPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QString text = QString::fromUtf8(file.readAll());
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        return text.split(QLatin1Char('\n'));
    }

private:
    QTemporaryDir Dir;
    QByteArray OldPath;
};

// Waits until every opener started has ended and been cleaned up: openers
// are owned by the application, as they may outlive their dialog.
[[nodiscard]] inline bool OpenersDone() {
    return QTest::qWaitFor(
        [] { return QCoreApplication::instance()->findChildren<QProcess*>().isEmpty(); }, 10000);
}

// Message boxes answered in place of a user; the texts shown are kept.
class ScriptedDialogs : public TDialogs {
public:
    ScriptedDialogs() { SetDialogs(this); }
    ~ScriptedDialogs() override { SetDialogs(nullptr); }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    TModalResult MessageDlg(const QString& msg, TMsgDlgType, TMsgDlgButtons, int) override {
        Shown.append(msg);
        return mrOk;
    }
    void ShowMessage(const QString& msg) override { Shown.append(msg); }
    void ShowException(const QString& msg) override { Shown.append(msg); }

    QStringList Shown;
};

} // namespace tamvolo::test
