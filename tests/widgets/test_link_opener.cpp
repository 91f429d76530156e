/*
 * Checks that OpenLink hands a link to an external opener and reports a failure through its
 * callback. Each test sets up a FakeOpener and calls OpenLink with a context object and a callback
 * that counts failures. Where the opener runs, the test waits on OpenersDone before reading the
 * count. The data-driven case pairs an exit code with the link given and the exact argument the
 * opener must receive. The other cases cover an empty PATH, a caller that goes on before the
 * opener ends, and a context deleted first.
 */
#include "LinkOpener.h"
#include "ModalHelpers.h"

#include <QElapsedTimer>
#include <QTest>
#include <memory>

using namespace tamvolo;
using tamvolo::test::FakeOpener;
using tamvolo::test::OpenersDone;

class TestLinkOpener : public QObject {
    Q_OBJECT
private slots:
    void HandsTheLinkOverAndReportsItsFailure_data() {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("handedOver");
        QTest::addColumn<bool>("fails");
        const QString web = QStringLiteral("https://tamvolo.example.org/");
        QTest::newRow("web link, opener succeeds") << 0 << web << web << false;
        // Any non-zero exit code counts as one failure, whatever its value; exit code 0 counts
        // none.
        QTest::newRow("web link, opener fails") << 4 << web << web << true;
        // The space in the mailto query must reach the opener as %20, whether the opener then
        // succeeds or fails.
        QTest::newRow("no handler for mailto")
            << 3 << QStringLiteral("mailto:a@example.org?subject=Two words")
            << QStringLiteral("mailto:a@example.org?subject=Two%20words") << true;
        QTest::newRow("mail link with a space")
            << 0 << QStringLiteral("mailto:a@example.org?subject=Two words")
            << QStringLiteral("mailto:a@example.org?subject=Two%20words") << false;
    }
    void HandsTheLinkOverAndReportsItsFailure() {
        QFETCH(int, exitCode);
        QFETCH(QString, link);
        QFETCH(QString, handedOver);
        QFETCH(bool, fails);
        FakeOpener opener(exitCode);
        QObject context;
        int failures = 0;
        OpenLink(link, &context, [&failures] { ++failures; });
        // Failures are told only once the opener has ended, as DoesNotWaitForTheOpener shows, so
        // the count is read after this wait and not before.
        QVERIFY(OpenersDone());
        QCOMPARE(failures, fails ? 1 : 0);
        QCOMPARE(opener.Arguments(), QStringList{handedOver});
    }

    void FailsAtOnceWithoutAnOpenerOnPath() {
        const QByteArray oldPath = qgetenv("PATH");
        QTemporaryDir empty;
        // PATH is restored right after the call and before any comparison, so a failing check
        // cannot leave later tests without a PATH.
        qputenv("PATH", empty.path().toUtf8());
        QObject context;
        int failures = 0;
        OpenLink(QStringLiteral("https://tamvolo.example.org/"), &context, [&] { ++failures; });
        qputenv("PATH", oldPath);
        // The failure is counted with no wait for openers: with nothing to start, it is reported
        // during the call itself.
        QCOMPARE(failures, 1);
    }

    // A browser that stays in the foreground keeps its opener running: the
    // caller goes on at once, and a failure at the end is still reported.
    void DoesNotWaitForTheOpener() {
        FakeOpener opener(1, 2);
        QObject context;
        int failures = 0;
        QElapsedTimer clock;
        clock.start();
        OpenLink(QStringLiteral("https://tamvolo.example.org/"), &context, [&] { ++failures; });
        const qint64 waited = clock.elapsed();
        QVERIFY2(waited < 1000, QByteArray::number(waited).constData());
        QCOMPARE(failures, 0);
        QVERIFY(OpenersDone());
        // Zero right after the call and one after the wait shows that the end of the opener is
        // reported later, from the event loop.
        QCOMPARE(failures, 1);
    }

    // Once the caller is gone, the opener's end reports nothing, and the
    // opener itself is not killed with it.
    void AFailureAfterTheCallerIsGoneIsNotReported() {
        FakeOpener opener(1, 1);
        auto context = std::make_unique<QObject>();
        int failures = 0;
        OpenLink(QStringLiteral("https://tamvolo.example.org/"), context.get(),
                 [&] { ++failures; });
        // The context dies while the opener still runs, so its end must find no callback to call.
        context.reset();
        QVERIFY(OpenersDone());
        QCOMPARE(failures, 0);
        QVERIFY(opener.WasCalled());
    }
};

QTEST_MAIN(TestLinkOpener)
#include "test_link_opener.moc"
