#pragma once

// What the window tests share: dialogs answered in place of a user, a
// fresh window per test, the file list's names as shown, and bringing the
// window up on a directory.

#include "Dialogs.h"
#include "DirectoryListBox.h"
#include "FileListBox.h"
#include "RenameController.h"
#include "Tamvolo0.h"
#include "Tamvolo1.h"
#include "Tamvolo2.h"
#include "TempDir.h"
#include "Translations.h"

#include <QLocale>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace tamvolo::test {

// Answers the dialogs in place of a user and records what they were shown.
class ScriptedDialogs : public TDialogs {
public:
    struct Question {
        QString Msg;
        TMsgDlgType Type;
        TMsgDlgButtons Buttons;
    };
    std::deque<TModalResult> Answers;
    std::vector<Question> Questions;
    QStringList Messages;
    QStringList Errors;
    // Runs as an error is shown, to see what the user sees at that moment.
    std::function<void()> OnError;

    TModalResult MessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons,
                            int) override {
        Questions.push_back({msg, type, buttons});
        if (Answers.empty())
            return mrCancel;
        const TModalResult a = Answers.front();
        Answers.pop_front();
        return a;
    }
    void ShowMessage(const QString& msg) override { Messages << msg; }
    void ShowException(const QString& msg) override {
        Errors << msg;
        if (OnError)
            OnError();
    }
};

// A window of its own for each test, answered by scripted dialogs, with
// settings of its own; the working folder, which tests move, is put back
// after each. Test classes derive from it and call its steps from their
// initTestCase, init and cleanup slots.
class TWindowFixture {
protected:
    TMainWindow* W = nullptr;
    ScriptedDialogs Dlg;
    // Each test starts without stored settings.
    std::unique_ptr<QTemporaryDir> Config;

    // The window as the program makes it at start.
    void NewWindow() {
        FormShown = false;
        W = new TMainWindow;
        AboutBox = new TAboutBox(W);
    }
    void DeleteWindow() {
        delete W;
        W = nullptr;
        AboutBox = nullptr;
        FormShown = false;
    }
    [[nodiscard]] bool RememberWorkingFolder() {
        char buf[4096];
        if (!::getcwd(buf, sizeof buf))
            return false;
        StartDir = buf;
        return true;
    }
    // As the program starts, by default in the C locale: English, its
    // plurals from their catalogue.
    void OpenTestWindow(const QLocale& locale = QLocale::c()) {
        InstallTranslations(locale);
        Config = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", Config->path().toLocal8Bit());
        Dlg = ScriptedDialogs();
        SetDialogs(&Dlg);
        NewWindow();
    }
    [[nodiscard]] bool CloseTestWindow() {
        DeleteWindow();
        SetDialogs(nullptr);
        Config.reset();
        return ::chdir(StartDir.c_str()) == 0;
    }

private:
    std::string StartDir;
};

inline QStringList ListedNames(const TFileListBox* list) {
    QStringList names;
    for (int i = 0; i < list->Count(); ++i)
        names << list->ItemText(i);
    return names;
}

// Shows the window and waits until it is active and its frame holds still.
[[nodiscard]] inline bool ShowActive(TMainWindow* w) {
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        return false;
    w->activateWindow();
    // Without a window manager no frame is ever reported: the window waits
    // five seconds from its mapping for one before it takes none.
    return QTest::qWaitForWindowActive(w) &&
           QTest::qWaitFor([w] { return w->BoundsSettled(); }, 10000);
}

// The window listing a scratch directory.
[[nodiscard]] inline bool ListDirectory(TMainWindow* w, const TempDir& dir) {
    w->DirectoryListBox->SetDirectory(dir.path());
    return QTest::qWaitFor([&] { return w->FileListBox->Directory() == dir.path(); });
}

// Waits until the Undo command's look at the journal has told its answer: a
// look that outlasts its short wait on the GUI thread tells later.
[[nodiscard]] inline bool UndoLookSettled(const TMainWindow* w) {
    return QTest::qWaitFor([w] { return !w->Renaming->UndoLookPending(); });
}

} // namespace tamvolo::test
