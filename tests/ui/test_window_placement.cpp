// Fitting stored outer bounds to the screens: the size never beyond the
// screen it lands on, the title bar always within reach, and ordinary
// positions, partly off-screen ones included, left as they are.

#include "WindowPlacement.h"

#include <QTest>
#include <climits>

using namespace tamvolo;

Q_DECLARE_METATYPE(QList<QRect>)

class TestWindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void fitsBoundsToTheScreens_data() {
        QTest::addColumn<QList<QRect>>("areas");
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("fitted");
        const QList<QRect> one{QRect(0, 0, 1280, 1024)};
        // Two screens side by side, the right one smaller and lower, with a
        // panel along the top of the left one.
        const QList<QRect> two{QRect(0, 30, 1920, 1050), QRect(1920, 200, 1024, 768)};

        QTest::newRow("ordinary") << one << QRect(100, 80, 800, 600) << QRect(100, 80, 800, 600);
        QTest::newRow("partly off the left and bottom")
            << one << QRect(-400, 700, 800, 600) << QRect(-400, 700, 800, 600);
        QTest::newRow("just enough title bar on the right")
            << one << QRect(1180, 100, 800, 600) << QRect(1180, 100, 800, 600);
        QTest::newRow("title bar hidden above")
            << one << QRect(-256, -256, 565, 420) << QRect(-256, 0, 565, 420);
        QTest::newRow("far below and right")
            << one << QRect(5000, 5000, 565, 420) << QRect(1180, 1004, 565, 420);
        QTest::newRow("title bar off the bottom")
            << one << QRect(300, 1010, 565, 420) << QRect(300, 1004, 565, 420);
        QTest::newRow("huge size")
            << one << QRect(100, 80, INT_MAX / 2, INT_MAX / 2) << QRect(100, 80, 1280, 1024);
        QTest::newRow("below the minimum")
            << one << QRect(10, 10, 100, 50) << QRect(10, 10, 565, 420);
        QTest::newRow("minimum wins over a small screen")
            << QList<QRect>{QRect(0, 0, 400, 300)} << QRect(0, 0, 900, 900)
            << QRect(0, 0, 565, 420);
        QTest::newRow("straddling two screens")
            << two << QRect(1700, 300, 800, 600) << QRect(1700, 300, 800, 600);
        QTest::newRow("under the panel of the left screen")
            << two << QRect(200, 10, 800, 600) << QRect(200, 30, 800, 600);
        QTest::newRow("above the lower right screen: down onto it, the nearer place")
            << two << QRect(2300, 100, 600, 500) << QRect(2300, 200, 600, 500);
        QTest::newRow("below both: back onto the nearer one, at its size")
            << two << QRect(2400, 1500, 3000, 3000) << QRect(2400, 948, 1024, 768);
        QTest::newRow("left of both")
            << two << QRect(-3000, 400, 800, 600) << QRect(-700, 400, 800, 600);
    }
    void fitsBoundsToTheScreens() {
        QFETCH(QList<QRect>, areas);
        QFETCH(QRect, stored);
        QFETCH(QRect, fitted);
        QCOMPARE(FitOuterBounds(stored, areas, QSize(565, 420), 20), fitted);
    }

    // The title bar's height counts once the frame is known; before that,
    // or without a frame, the least height is assumed.
    void titleHeight() {
        const QList<QRect> one{QRect(0, 0, 1280, 1024)};
        QCOMPARE(FitOuterBounds(QRect(0, 2000, 565, 420), one, QSize(565, 420), 30).y(), 994);
        QCOMPARE(FitOuterBounds(QRect(0, 2000, 565, 420), one, QSize(565, 420), 0).y(), 1004);
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "test_window_placement.moc"
