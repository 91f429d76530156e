// The Undo command's look at the journal runs beside the window: a slow look
// leaves the window free and tells its answer when it ends, and an answer
// made old meanwhile (another folder shown, a batch, an undo) is never shown.

#include "RenameController.h"
#include "UndoLookRunner.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/stat.h>

using namespace tamvolo;
using tamvolo::test::TempDir;

namespace {

// Holds looks at one folder on their workers until released, or until they
// are told to stop: the look at a batch cut off at a million files, without
// the million files. A held look's answer is the journal's as it began.
// Looks at other folders run as they are.
class THeldLook {
public:
    enum class THold { NextOnly, AllUntilReleased };
    // endsOnStop: a held look also ends once told to stop, as the real one does.
    THeldLook(const std::string& folder, THold hold, bool endsOnStop)
        : Hold(hold), EndsOnStop(endsOnStop) {
        struct stat st {};
        if (::stat(folder.c_str(), &st) == 0) {
            Device = st.st_dev;
            Inode = st.st_ino;
        }
    }

    TUndoLookRunner::TLook Wrap(TUndoLookRunner::TLook real) {
        return [this, real](const TJournal& journal, int dirFd, const std::atomic<bool>& stop) {
            if (!TakeHold(dirFd))
                return real(journal, dirFd, stop);
            static const std::atomic<bool> never{false};
            const bool offered = real(journal, dirFd, never);
            std::unique_lock lock(Lock);
            ++Entered;
            // Polled: a stop is set without a word to this look.
            for (int i = 0; i < 500 && !Released && !(EndsOnStop && stop.load()); ++i)
                Changed.wait_for(lock, std::chrono::milliseconds(10));
            LastSawStop = stop.load();
            ++Ended;
            return offered;
        };
    }
    void Release() {
        {
            const std::lock_guard lock(Lock);
            Released = true;
        }
        Changed.notify_all();
    }
    bool HasEntered() {
        const std::lock_guard lock(Lock);
        return Entered > 0;
    }
    // Every look held so far has ended.
    bool AllEnded() {
        const std::lock_guard lock(Lock);
        return Ended == Entered;
    }
    // The look held last to end had been told to stop.
    bool WasStopped() {
        const std::lock_guard lock(Lock);
        return LastSawStop;
    }

private:
    bool TakeHold(int dirFd) {
        struct stat st {};
        const std::lock_guard lock(Lock);
        if (Released || (Hold == THold::NextOnly && Taken) || ::fstat(dirFd, &st) != 0 ||
            st.st_dev != Device || st.st_ino != Inode)
            return false;
        Taken = true;
        return true;
    }

    const THold Hold;
    const bool EndsOnStop;
    dev_t Device = 0;
    ino_t Inode = 0;
    std::mutex Lock;
    std::condition_variable Changed;
    bool Taken = false, Released = false, LastSawStop = false;
    int Entered = 0, Ended = 0;
};

} // namespace

class TestUndoLook : public QObject, test::TWindowFixture {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> State;
    QByteArray SavedState;
    std::unique_ptr<TempDir> Renamed; // a1, a2 renamed to b1, b2 by the window
    std::unique_ptr<TempDir> Empty;   // no batch ever ran there

    bool UndoOffered() const { return W->MnuFileUndo->isEnabled(); }
    [[nodiscard]] bool Settled() const { return test::UndoLookSettled(W); }
    void Show(const TempDir& dir) {
        QVERIFY(test::ListDirectory(W, dir));
        QTRY_COMPARE(W->FileListBox->Count(), int(dir.names().size()));
    }
    void RenameAToB() {
        W->TxtFindMask->setText(QStringLiteral("a"));
        W->TxtReplaceMask->setText(QStringLiteral("b"));
        W->RenameFiles();
    }
    // Outlives the window, whose looks it holds.
    std::unique_ptr<THeldLook> Held;
    THeldLook& HoldLooksAt(const TempDir& dir, THeldLook::THold hold, bool endsOnStop) {
        Held = std::make_unique<THeldLook>(dir.path(), hold, endsOnStop);
        W->Renaming->SetUndoLook(Held->Wrap(TUndoLookRunner::LookInJournal));
        return *Held;
    }

private slots:
    void initTestCase() { QVERIFY(RememberWorkingFolder()); }
    void init() {
        // A journal of the test's own, read as the window is made.
        State = std::make_unique<QTemporaryDir>();
        SavedState = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", State->path().toLocal8Bit());
        OpenTestWindow();
        Renamed = std::make_unique<TempDir>();
        Empty = std::make_unique<TempDir>();
        Renamed->write("a1");
        Renamed->write("a2");
        Empty->write("a3");
        QVERIFY(test::ShowActive(W));
        Show(*Renamed);
        RenameAToB();
        QCOMPARE(Renamed->names(), (std::vector<std::string>{"b1", "b2"}));
        QVERIFY(Settled());
        QVERIFY(UndoOffered());
        Show(*Empty);
        QVERIFY(Settled());
        QVERIFY(!UndoOffered());
    }
    void cleanup() {
        if (Held)
            Held->Release();
        QVERIFY(CloseTestWindow());
        Held.reset();
        Renamed.reset();
        Empty.reset();
        qputenv("XDG_STATE_HOME", SavedState);
        State.reset();
    }

    // The folder comes back into view while its look is held: the window
    // goes on, the command stays off until the look tells, then comes on.
    void slowLookLeavesTheWindowFreeAndTellsAtItsEnd() {
        // Each read of the list looks again, each look held.
        THeldLook& held = HoldLooksAt(*Renamed, THeldLook::THold::AllUntilReleased, false);
        Show(*Renamed);
        QTRY_VERIFY(held.HasEntered());
        QVERIFY(!held.AllEnded());
        QVERIFY(W->Renaming->UndoLookPending());
        QVERIFY(!UndoOffered());
        // The window still takes commands meanwhile.
        W->TxtFindMask->setText(QStringLiteral("b"));
        QCOMPARE(W->TxtFindMask->text(), QStringLiteral("b"));
        held.Release();
        QTRY_VERIFY(UndoOffered());
        QVERIFY(!W->Renaming->UndoLookPending());
    }

    // A look held in the folder of the batch; what makes it old; the state
    // the newer look gives, which the held one must not overturn.
    void oldLookIsNotTold_data() {
        QTest::addColumn<QString>("since");
        QTest::addColumn<bool>("offered");
        QTest::newRow("another folder shown") << QStringLiteral("another folder") << false;
        QTest::newRow("the batch undone") << QStringLiteral("undo") << false;
        QTest::newRow("a batch run after the undo") << QStringLiteral("batch") << true;
    }
    void oldLookIsNotTold() {
        QFETCH(QString, since);
        QFETCH(bool, offered);
        Show(*Renamed);
        QVERIFY(Settled());
        if (since == QStringLiteral("batch")) {
            // Nothing to undo as the held look begins.
            Dlg.Answers = {mrYes};
            W->Renaming->Undo();
            QCOMPARE(Renamed->names(), (std::vector<std::string>{"a1", "a2"}));
            QVERIFY(Settled());
        }
        QCOMPARE(UndoOffered(), !offered);
        THeldLook& held = HoldLooksAt(*Renamed, THeldLook::THold::NextOnly, false);
        W->RefreshUndoCommand(); // as the File menu is about to show
        QTRY_VERIFY(held.HasEntered());
        if (since == QStringLiteral("another folder")) {
            Show(*Empty);
        } else if (since == QStringLiteral("undo")) {
            Dlg.Answers = {mrYes};
            W->Renaming->Undo();
            QCOMPARE(Renamed->names(), (std::vector<std::string>{"a1", "a2"}));
        } else {
            RenameAToB();
            QCOMPARE(Renamed->names(), (std::vector<std::string>{"b1", "b2"}));
        }
        QVERIFY(Settled());
        QCOMPARE(UndoOffered(), offered);
        // Told to stop as it became old; its end, after the newer one's,
        // changes nothing.
        QVERIFY(!held.AllEnded());
        held.Release();
        QTRY_VERIFY(!W->Renaming->UndoLookWorking());
        QCoreApplication::sendPostedEvents();
        QVERIFY(held.WasStopped());
        QCOMPARE(UndoOffered(), offered);
    }

    // The window closed while a look runs: the look is told to stop and
    // waited for, its journal and folder still there.
    void closingWaitsForARunningLook() {
        THeldLook& held = HoldLooksAt(*Renamed, THeldLook::THold::AllUntilReleased, true);
        Show(*Renamed);
        QTRY_VERIFY(held.HasEntered());
        DeleteWindow();
        QVERIFY(held.AllEnded());
        QVERIFY(held.WasStopped());
        NewWindow(); // for cleanup
    }
};

QTEST_MAIN(TestUndoLook)
#include "test_undo_look.moc"
