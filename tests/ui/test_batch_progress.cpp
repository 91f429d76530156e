// The batch's progress dialog: when it comes up, and what it shows while the
// batch is still planned.
#include "BatchProgress.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

using namespace tamvolo;

class TestBatchProgress : public QObject {
    Q_OBJECT
private slots:
    // A batch still planned after a fifth of a second shows its dialog then,
    // without waiting the half second a batch's renames wait.
    void aBatchStillPlannedShowsItsDialogSooner() {
        static_assert(TBatchProgress::PreparingDelayMs < TBatchProgress::DelayMs);
        QWidget owner;
        TBatchProgress progress(&owner, QStringLiteral("Renaming"));
        progress.Preparing();
        QVERIFY(!progress.Shown()); // a short plan shows nothing
        QTest::qWait(TBatchProgress::PreparingDelayMs + 20);
        progress.Preparing();
        QVERIFY(progress.Shown());
        const auto* dialog = owner.findChild<QProgressDialog*>();
        QVERIFY(dialog);
        QCOMPARE(dialog->labelText(), QStringLiteral("Preparing the batch"));
        QCOMPARE(dialog->maximum(), 0); // a bar that moves without telling how far
        // The renames then count on the same dialog (drawn anew at most every
        // few hundredths of a second).
        QTRY_VERIFY(progress.Update(0, 10, "a") && dialog->maximum() == 10);
        QCOMPARE(owner.findChildren<QProgressDialog*>().size(), 1);
    }

    // Before its dialog shows, a batch's renames still let the window paint
    // and its timers run (input waits for the dialog, which takes it).
    void beforeTheDialogTheWindowStillPaints() {
        QWidget owner;
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        TBatchProgress progress(&owner, QStringLiteral("Renaming"));
        int timerRuns = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { ++timerRuns; });
        timer.start(10);
        QElapsedTimer renaming;
        renaming.start();
        // A file renamed every millisecond for a fifth of a second.
        while (renaming.elapsed() < 200) {
            QVERIFY(progress.Update(0, 1000, "a"));
            QThread::msleep(1);
        }
        QVERIFY(!progress.Shown());
        QVERIFY(timerRuns >= 2);
    }
};

QTEST_MAIN(TestBatchProgress)
#include "test_batch_progress.moc"
