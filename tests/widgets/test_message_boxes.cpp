// The Qt message boxes behind the dialog interface: their text fits the box
// and they open centred on the screen.
#include "Dialogs.h"
#include "ModalHelpers.h"

#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

using namespace tamvolo;
using tamvolo::test::WhenModal;

namespace {

// What a user sees of the box that is open: whether every line fits its
// label, the box's centre, and its width.
struct TSeenBox {
    bool linesFit = false;
    QString text;
    QPoint centre;
    int width = 0;
};

TSeenBox Look(QDialog* dialog) {
    TSeenBox seen;
    const QLabel* label = dialog->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return seen;
    seen.text = label->text();
    seen.linesFit = true;
    const QFontMetrics metrics(label->font());
    for (const QString& line : seen.text.split(QLatin1Char('\n')))
        seen.linesFit = seen.linesFit && metrics.horizontalAdvance(line) <= label->width();
    seen.centre = dialog->frameGeometry().center();
    seen.width = dialog->width();
    return seen;
}

QPushButton* ButtonCaptioned(QDialog* dialog, const QString& caption) {
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        if (b->text() == caption)
            return b;
    }
    return nullptr;
}

} // namespace

class TestMessageBoxes : public QObject {
    Q_OBJECT

    QMainWindow window;

private slots:
    void initTestCase() {
        SetDialogs(nullptr); // the real boxes
        // The window sits in a corner, so a box over it would be off centre.
        window.setGeometry(10, 10, 300, 200);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    // The boxes take the active window as their owner.
    void init() { QApplication::setActiveWindow(&window); }

    void wrappingBreaksAtSpacesAndInsideLongWords() {
        const QFont font = QApplication::font();
        const QFontMetrics metrics(font);
        const int width = 200;
        const QString longName = QString(250, QLatin1Char('n')) + QStringLiteral(".extension");
        const QString text =
            QStringLiteral("Cannot rename \n/tmp/") + longName + QStringLiteral("\nto x\nProceed?");
        const QString wrapped = WrapMessageText(text, font, width);
        for (const QString& line : wrapped.split(QLatin1Char('\n')))
            QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
        QVERIFY(wrapped.split(QLatin1Char('\n')).size() > 4);
        QCOMPARE(QString(wrapped).remove(QLatin1Char('\n')),
                 QString(text).remove(QLatin1Char('\n')));
        QVERIFY(wrapped.startsWith(QStringLiteral("Cannot rename \n")));

        // Words that fit stay whole; the space at a break goes.
        QCOMPARE(WrapMessageText(QStringLiteral("aaaa bbbb"), font,
                                 metrics.horizontalAdvance(QStringLiteral("aaaa b"))),
                 QStringLiteral("aaaa\nbbbb"));
        QCOMPARE(WrapMessageText(QStringLiteral("short\n\nlines "), font, width),
                 QStringLiteral("short\n\nlines "));
    }

    // A long name does not widen the question past half the screen: its
    // lines break, the extension stays in view, and the box is centred.
    void errorDialogWrapsAndIsCentred() {
        const QString longName = QString(250, QLatin1Char('n')) + QStringLiteral(".jpg");
        const QString msg = QStringLiteral("Cannot rename \r/tmp/") + longName +
                            QStringLiteral("\rto IMG_") + longName + QStringLiteral("\rProceed?");
        const QRect screen = window.screen()->geometry();
        TSeenBox seen;
        WhenModal([&](QDialog* dialog) {
            seen = Look(dialog);
            if (QPushButton* no = ButtonCaptioned(dialog, QStringLiteral("&No")))
                no->click();
        });
        QCOMPARE(MessageDlg(msg, TMsgDlgType::mtError, mbYes | mbNo | mbAll, 0), mrNo);
        QVERIFY(seen.linesFit);
        QVERIFY2(seen.width <= screen.width() / 2, qPrintable(QString::number(seen.width)));
        // Both names whole; a space where a line breaks may go.
        const QRegularExpression space(QStringLiteral("\\s"));
        QCOMPARE(QString(seen.text).remove(space), QString(msg).remove(space));
        QVERIFY((seen.centre - screen.center()).manhattanLength() <= 2);
    }

    void noticeIsCentred() {
        const QRect screen = window.screen()->geometry();
        TSeenBox seen;
        WhenModal([&](QDialog* dialog) {
            seen = Look(dialog);
            dialog->accept();
        });
        ShowMessage(QStringLiteral("No matching files found"));
        QCOMPARE(seen.text, QStringLiteral("No matching files found"));
        QVERIFY(seen.linesFit);
        QVERIFY((seen.centre - screen.center()).manhattanLength() <= 2);
    }
};

QTEST_MAIN(TestMessageBoxes)
#include "test_message_boxes.moc"
