#include "LinkOpener.h"
#include "ModalHelpers.h"

#include <QElapsedTimer>
#include <QTest>

using namespace tamvolo;
using tamvolo::test::FakeOpener;

class TestLinkOpener : public QObject {
    Q_OBJECT
private slots:
    void HandsTheLinkOverAndReportsTheExitCode_data() {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("handedOver");
        QTest::addColumn<bool>("expected");
        const QString web = QStringLiteral("https://tamvolo.example.org/");
        QTest::newRow("web link, opener succeeds") << 0 << web << web << true;
        QTest::newRow("web link, opener fails") << 4 << web << web << false;
        QTest::newRow("no handler for mailto")
            << 3 << QStringLiteral("mailto:a@example.org?subject=Two words")
            << QStringLiteral("mailto:a@example.org?subject=Two%20words") << false;
        QTest::newRow("mail link with a space")
            << 0 << QStringLiteral("mailto:a@example.org?subject=Two words")
            << QStringLiteral("mailto:a@example.org?subject=Two%20words") << true;
    }
    void HandsTheLinkOverAndReportsTheExitCode() {
        QFETCH(int, exitCode);
        QFETCH(QString, link);
        QFETCH(QString, handedOver);
        QFETCH(bool, expected);
        FakeOpener opener(exitCode);
        QCOMPARE(OpenLink(link), expected);
        QCOMPARE(opener.Arguments(), QStringList{handedOver});
    }

    void FailsWithoutAnOpenerOnPath() {
        const QByteArray oldPath = qgetenv("PATH");
        QTemporaryDir empty;
        qputenv("PATH", empty.path().toUtf8());
        const bool opened = OpenLink(QStringLiteral("https://tamvolo.example.org/"));
        qputenv("PATH", oldPath);
        QVERIFY(!opened);
    }

    void AnOpenerStillRunningAfterTheWaitCountsAsSuccess() {
        FakeOpener opener(1, 8);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(OpenLink(QStringLiteral("https://tamvolo.example.org/")));
        const qint64 waited = clock.elapsed();
        QVERIFY2(waited >= 4000 && waited < 7500, QByteArray::number(waited).constData());
    }

    void KeepsRepaintingWhileWaiting() {
        FakeOpener opener(0, 1);
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(50);
        QVERIFY(OpenLink(QStringLiteral("https://tamvolo.example.org/")));
        QVERIFY2(ticks >= 5, QByteArray::number(ticks).constData());
    }
};

QTEST_MAIN(TestLinkOpener)
#include "test_link_opener.moc"
