/*
 * Checks the about box, TAboutBox, for its fixed layout, its six labels, its focus and keys, where
 * it is placed, and its two links. Modal cases register a WhenModal callback that runs on the box
 * once exec() has made it modal; the callback presses keys or clicks, then ends the box so exec()
 * returns. FakeOpener takes the place of the link's opener and is set with an exit code;
 * ScriptedDialogs records the messages shown. initTestCase sets the application icon and the
 * global ContactEmail and HomePage that the boxes built afterwards display.
 */
#include "ModalHelpers.h"
#include "Tamvolo2.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QUrl>

using namespace tamvolo;
using tamvolo::test::FakeOpener;
using tamvolo::test::OpenersDone;

using tamvolo::test::ScriptedDialogs;
using tamvolo::test::WhenModal;

namespace {

// Sends the key to the dialog's focused child when there is one, so the OK button or a shortcut
// receives it as real keyboard input. When nothing has focus, the dialog itself gets the key.
void PressKey(QDialog* dialog, Qt::Key key) {
    QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QTest::keyClick(target, key);
}

} // namespace

// Each slot builds its own TAboutBox. The modal slots get past exec() only because their WhenModal
// callback accepts or closes the box.
class TestAboutBox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // A solid red 48×48 icon lets FormHasItsSizeCaptionAndPanel prove, from one pixel, that
        // ProgIcon shows the application's icon scaled down to 32×32.
        QPixmap icon(48, 48);
        icon.fill(Qt::red);
        QApplication::setWindowIcon(QIcon(icon));
        // Addresses of the test's own, as a build that has them would show.
        ContactEmail = QStringLiteral("tamvolo@example.org");
        HomePage = QStringLiteral("https://tamvolo.example.org/");
    }

    // Equal minimum and maximum sizes mean the box cannot be resized. Of the title-bar buttons
    // only close may remain, and OK must be the default button.
    void FormHasItsSizeCaptionAndPanel() {
        TAboutBox box;
        QCOMPARE(box.windowTitle(), QStringLiteral("About"));
        QCOMPARE(box.size(), QSize(298, 272));
        QCOMPARE(box.minimumSize(), box.maximumSize());
        QVERIFY(!(box.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(box.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(box.windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(box.font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(box.font().pixelSize(), 11);
        QCOMPARE(box.Panel->geometry(), QRect(8, 8, 281, 209));
        QCOMPARE(box.OKButton->geometry(), QRect(111, 230, 75, 25));
        QCOMPARE(box.OKButton->text(), QStringLiteral("OK"));
        QVERIFY(box.OKButton->isDefault());
        QCOMPARE(box.ProgIcon->geometry(), QRect(124, 90, 32, 32));
        QCOMPARE(box.ProgIcon->parentWidget(), box.Panel);
        QVERIFY(!box.ProgIcon->pixmap().isNull());
        // Pixel (16,16) is the centre of the 32×32 icon and must be the red filled in during
        // initTestCase.
        QCOMPARE(box.ProgIcon->pixmap().toImage().pixelColor(16, 16), QColor(Qt::red));
    }

    // Each row gives a label's object name, its text, its geometry inside the panel, its font
    // pixel size, whether it is bold, and whether it is drawn as a link.
    void LabelsShowTheirTextsInTheirFonts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("link");
        QTest::newRow("ProgTitle") << "ProgTitle"
                                   << "Tamvolo" << QRect(10, 14, 260, 20) << 16 << true << false;
        QTest::newRow("ProgIdn") << "ProgIdn"
                                 << "Tamvolo v1.5 - Oct 01, 2003" << QRect(10, 37, 260, 20) << 16
                                 << false << false;
        QTest::newRow("ProgTarget")
            << "ProgTarget"
            << "Windows 95/../XP" << QRect(10, 59, 260, 20) << 16 << false << false;
        QTest::newRow("Copyright") << "Copyright"
                                   << "\u00a9 2003-2026 the Tamvolo authors"
                                   << QRect(10, 135, 260, 20) << 13 << false << false;
        QTest::newRow("Email") << "Email"
                               << "tamvolo@example.org" << QRect(10, 158, 260, 20) << 13 << false
                               << true;
        QTest::newRow("URL") << "URL"
                             << "https://tamvolo.example.org/" << QRect(10, 181, 260, 20) << 13
                             << false << true;
    }
    // The label is looked up by name in a table of the box's six labels. A name that is not in the
    // table leaves label null, and the QVERIFY then fails that row.
    void LabelsShowTheirTextsInTheirFonts() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QRect, bounds);
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        QFETCH(bool, link);
        TAboutBox box;
        const std::pair<const char*, QLabel*> labels[] = {
            {"ProgTitle", box.ProgTitle}, {"ProgIdn", box.ProgIdn}, {"ProgTarget", box.ProgTarget},
            {"Copyright", box.Copyright}, {"Email", box.Email},     {"URL", box.URL}};
        QLabel* label = nullptr;
        for (const auto& [n, l] : labels)
            if (name == QLatin1String(n))
                label = l;
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->parentWidget(), box.Panel);
        QCOMPARE(label->geometry(), bounds);
        QVERIFY(label->alignment() & Qt::AlignHCenter);
        QCOMPARE(label->font().family(), QStringLiteral("Arial"));
        QCOMPARE(label->font().pixelSize(), pixels);
        QCOMPARE(label->font().bold(), bold);
        QCOMPARE(label->font().underline(), link);
        // Centred in a label of fixed size: a longer text would lose both ends.
        QVERIFY2(label->fontMetrics().horizontalAdvance(text) <= bounds.width(),
                 qPrintable(QString::number(label->fontMetrics().horizontalAdvance(text))));
        // Only the two link rows also check pure blue text and the pointing-hand cursor.
        if (link) {
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
            QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
        }
    }

    // EmailLink adds a subject to the mailto address. Both link labels must show the globals set
    // in initTestCase, and the home page must parse in strict mode with the https scheme.
    void LinksUseTheShownAddresses() {
        TAboutBox box;
        QCOMPARE(EmailLink(), QStringLiteral("mailto:tamvolo@example.org?subject=Tamvolo v1.5"));
        QCOMPARE(box.Email->text(), ContactEmail);
        QCOMPARE(box.URL->text(), HomePage);
        QVERIFY(QUrl(HomePage, QUrl::StrictMode).isValid());
        QCOMPARE(QUrl(HomePage).scheme(), QStringLiteral("https"));
    }

    // A build without a home page or contact address shows neither label,
    // instead of a link that leads nowhere; the other one stays.
    void AnAddressTheProgramLacksIsLeftOut_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("home");
        // Every row blanks at least one of the two addresses, so each address is tested missing on
        // its own and both are tested missing together.
        QTest::newRow("neither") << QString() << QString();
        QTest::newRow("home page only") << QString() << QStringLiteral("https://example.net/");
        QTest::newRow("e-mail only") << QStringLiteral("a@example.net") << QString();
    }
    void AnAddressTheProgramLacksIsLeftOut() {
        QFETCH(QString, email);
        QFETCH(QString, home);
        // Put back however the test ends.
        struct TRestore {
            // These members copy the globals when restore is constructed, before the two lines
            // below overwrite them. The destructor writes them back even when a failed QCOMPARE
            // returns early.
            QString Email = ContactEmail, Home = HomePage;
            ~TRestore() {
                ContactEmail = Email;
                HomePage = Home;
            }
        } restore;
        ContactEmail = email;
        HomePage = home;
        TAboutBox box;
        // isVisible is true only for a widget that has been shown. The box is therefore shown and
        // exposed before each label's visibility is compared with whether its address is empty.
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(box.Email->isVisible(), !email.isEmpty());
        QCOMPARE(box.URL->isVisible(), !home.isEmpty());
        QVERIFY(box.Copyright->isVisible());
    }

    void OnlyTheOkButtonTakesTheFocus() {
        TAboutBox box;
        // Walks every descendant widget. Each one except OK must refuse focus, and a failure names
        // the class of the widget that accepts it.
        for (QWidget* w : box.findChildren<QWidget*>()) {
            if (w != box.OKButton)
                QVERIFY2(w->focusPolicy() == Qt::NoFocus, w->metaObject()->className());
        }
        QVERIFY(box.OKButton->focusPolicy() != Qt::NoFocus);
    }

    void EnterClosesTheDialog() {
        TAboutBox box;
        // Return on the focused OK button accepts the box, so exec() returns Accepted and the box
        // ends up hidden.
        WhenModal([](QDialog* d) { PressKey(d, Qt::Key_Return); });
        QCOMPARE(box.exec(), int(QDialog::Accepted));
        QVERIFY(!box.isVisible());
    }

    void EscapeLeavesItOpenAndOkClosesIt() {
        TAboutBox box;
        bool stillOpen = false;
        // Visibility is recorded right after Escape, which must not reject the box. OK is then
        // clicked, so exec() still ends with Accepted.
        WhenModal([&stillOpen](QDialog* d) {
            PressKey(d, Qt::Key_Escape);
            stillOpen = d->isVisible();
            QTest::mouseClick(static_cast<TAboutBox*>(d)->OKButton, Qt::LeftButton);
        });
        QCOMPARE(box.exec(), int(QDialog::Accepted));
        QVERIFY(stillOpen);
    }

    void TitleBarCloseClosesIt() {
        TAboutBox box;
        // close() from inside the modal loop must end exec(). Only the hidden state is checked,
        // not the return code.
        WhenModal([](QDialog* d) { d->close(); });
        box.exec();
        QVERIFY(!box.isVisible());
    }

    void FirstShowingIsCentredLaterOnesKeepThePosition() {
        TAboutBox box;
        QPoint firstPosition;
        WhenModal([&firstPosition](QDialog* d) {
            firstPosition = d->pos();
            d->move(37, 45); // the user drags it away
            PressKey(d, Qt::Key_Return);
        });
        box.exec();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The first showing centres the 298×272 box on the primary screen. For example, on a
        // 1920×1080 screen at the origin the expected top-left is (811, 404).
        QCOMPARE(firstPosition, screen.topLeft() + QPoint((screen.width() - 298) / 2,
                                                          (screen.height() - 272) / 2));

        QPoint secondPosition;
        WhenModal([&secondPosition](QDialog* d) {
            secondPosition = d->pos();
            PressKey(d, Qt::Key_Return);
        });
        box.exec();
        // The second exec() must open where the user left the box, (37, 45), and not be centred
        // again.
        QCOMPARE(secondPosition, QPoint(37, 45));
    }

    void ClickingALinkHandsItOverAndKeepsTheDialogOpen_data() {
        QTest::addColumn<bool>("email");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("handedOver");
        QTest::addColumn<QStringList>("messages");
        // The space in the subject is percent-encoded in the argument handed to the opener. Exit
        // code 3 is the failing mail row and 4 the failing browser row.
        const QString mail = QStringLiteral("mailto:tamvolo@example.org?subject=Tamvolo%20v1.5");
        const QString web = QStringLiteral("https://tamvolo.example.org/");
        QTest::newRow("e-mail opened") << true << 0 << mail << QStringList();
        QTest::newRow("no mail program")
            << true << 3 << mail << QStringList{QStringLiteral("failed to create e-mail")};
        QTest::newRow("web page opened") << false << 0 << web << QStringList();
        QTest::newRow("no browser")
            << false << 4 << web << QStringList{QStringLiteral("failed to launch web browser")};
    }
    void ClickingALinkHandsItOverAndKeepsTheDialogOpen() {
        QFETCH(bool, email);
        QFETCH(int, exitCode);
        QFETCH(QString, handedOver);
        QFETCH(QStringList, messages);
        FakeOpener opener(exitCode);
        ScriptedDialogs dialogs;
        TAboutBox box;
        bool openAfterClick = false;
        bool openersDone = false;
        QStringList shownWhileOpen;
        // The callback clicks a link, checks that the box is still open, calls OpenersDone, copies
        // the messages so far, and only then presses Return. Comparing this copy with the final
        // list proves that any failure message appears while the box is up and that none appears
        // after.
        WhenModal([&](QDialog* d) {
            auto* about = static_cast<TAboutBox*>(d);
            QTest::mouseClick(email ? about->Email : about->URL, Qt::LeftButton);
            openAfterClick = d->isVisible();
            // The opener's end is reported while the dialog is still open.
            openersDone = OpenersDone();
            shownWhileOpen = dialogs.Shown;
            PressKey(d, Qt::Key_Return);
        });
        box.exec();
        QVERIFY(openAfterClick);
        QVERIFY(openersDone);
        QCOMPARE(opener.Arguments(), QStringList{handedOver});
        QCOMPARE(shownWhileOpen, messages);
        QCOMPARE(dialogs.Shown, messages);
        // Fully decoding the query gives back the subject with its space, matching the encoded
        // form expected above.
        if (email)
            QCOMPARE(QUrl(opener.Arguments().value(0)).query(QUrl::FullyDecoded),
                     QStringLiteral("subject=Tamvolo v1.5"));
    }

    // A browser that stays in the foreground: the dialog takes input at once,
    // without waiting for the opener, and its later failure is still told.
    void AnOpenerThatStaysDoesNotHoldTheDialog() {
        // Exit code 4 is the browser failure. The second argument is a FakeOpener setting that
        // this test pairs with a click that returns within a second.
        FakeOpener opener(4, 2);
        ScriptedDialogs dialogs;
        TAboutBox box;
        qint64 clickTook = -1;
        bool openersDone = false;
        QStringList shownAtOnce;
        QStringList shownLater;
        WhenModal([&](QDialog* d) {
            auto* about = static_cast<TAboutBox*>(d);
            QElapsedTimer clock;
            clock.start();
            QTest::mouseClick(about->URL, Qt::LeftButton);
            clickTook = clock.elapsed();
            shownAtOnce = dialogs.Shown;
            openersDone = OpenersDone();
            shownLater = dialogs.Shown;
            PressKey(d, Qt::Key_Return);
        });
        box.exec();
        // The click must return in under 1000 ms, with no message before OpenersDone and the
        // failure message after it.
        QVERIFY2(clickTook >= 0 && clickTook < 1000, QByteArray::number(clickTook).constData());
        QVERIFY(shownAtOnce.isEmpty());
        QVERIFY(openersDone);
        QCOMPARE(shownLater, QStringList{QStringLiteral("failed to launch web browser")});
    }

    // Closed before the opener failed: nothing pops up over the main window.
    void AFailureAfterTheDialogClosedIsNotShown() {
        // The box is closed by Return right after the click, so OpenersDone runs only after exec()
        // has returned. The failure must then produce no message at all.
        FakeOpener opener(4, 1);
        ScriptedDialogs dialogs;
        TAboutBox box;
        WhenModal([&](QDialog* d) {
            QTest::mouseClick(static_cast<TAboutBox*>(d)->URL, Qt::LeftButton);
            PressKey(d, Qt::Key_Return);
        });
        box.exec();
        QVERIFY(OpenersDone());
        QVERIFY(opener.WasCalled());
        QVERIFY(dialogs.Shown.isEmpty());
    }

    void AClickBesideTheLinksOpensNothing() {
        FakeOpener opener(0);
        ScriptedDialogs dialogs;
        TAboutBox box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // A left click on a plain label and a right click on the e-mail link must neither call the
        // opener nor show a message. No modal callback is needed, so the box is just shown.
        QTest::mouseClick(box.Copyright, Qt::LeftButton);
        QTest::mouseClick(box.Email, Qt::RightButton);
        QVERIFY(!opener.WasCalled());
        QVERIFY(dialogs.Shown.isEmpty());
    }
};

// QTEST_MAIN creates the application object the widgets need and runs each private slot in turn.
QTEST_MAIN(TestAboutBox)
#include "test_about_box.moc"
