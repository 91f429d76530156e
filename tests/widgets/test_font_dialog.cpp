/*
 * Tests the font dialog by driving it as a user would. Each test sets up a TFontDialog and opens
 * it modally through Run, with the action handed to WhenModal clicking, typing and choosing inside
 * it. Afterwards the test checks Font(), Color() and how many times Applied fired. Child widgets
 * are reached by object name. The tests cover the starting values, Ok, Cancel, Apply (once, twice
 * and followed by Cancel), reopening from a held font, the custom colour chooser and clashing
 * accelerator letters.
 */
#include "FontDialog.h"
#include "ModalHelpers.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace tamvolo;
using tamvolo::test::WhenModal;

namespace {

// Looks up a child by object name. A miss calls qFatal, which ends the whole test run rather than
// failing one test, so a renamed widget stops every later test too.
template <typename T> T* Find(QDialog* dialog, const char* name) {
    T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("the font dialog has no %s", name);
    return widget;
}

void Click(QDialog* dialog, QDialogButtonBox::StandardButton which) {
    // Takes the first button box found and clicks it with the mouse, so the dialog reacts as it
    // would to a real press.
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    QTest::mouseClick(buttons->button(which), Qt::LeftButton);
}

void Tick(QDialog* dialog, const char* name) {
    // On the box itself: a check box stretched by its layout takes no clicks
    // to the right of its text.
    auto* box = Find<QCheckBox>(dialog, name);
    // Clicks six pixels in and at half the height, so a box 20 pixels high is clicked at (6, 10),
    // on the indicator.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

void ChooseText(QDialog* dialog, const char* combo, const QString& text) {
    auto* box = Find<QComboBox>(dialog, combo);
    // findText gives -1 when the text is absent. QVERIFY2 then records a failure naming the text
    // and returns from this helper only, so the calling test keeps going.
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
}

void TypeSize(QDialog* dialog, const QString& size) {
    QLineEdit* edit = Find<QComboBox>(dialog, "SizeBox")->lineEdit();
    // Selecting everything first makes the typed text replace the current size rather than add to
    // it, so "20" typed over "10" gives "20", not "1020".
    edit->selectAll();
    QTest::keyClicks(edit, size);
}

constexpr TColor Red = 0x0000FF; // stored as red + 256 * green + 65536 * blue
// By the encoding above, Navy is blue 128 with no red or green, and Red is red 255 alone.
constexpr TColor Navy = 0x800000;

// Runs the dialog with `action` performed by a user inside it.
bool Run(TFontDialog& fonts, std::function<void(QDialog*)> action) {
    // WhenModal is armed before Execute because Execute blocks until the dialog closes. Run
    // returns true only when Execute reports acceptance and the action did not time out, so Cancel
    // tests expect false.
    bool timedOut = false;
    WhenModal(std::move(action), &timedOut);
    const bool ok = fonts.Execute(nullptr);
    if (timedOut)
        qWarning("the dialog was left open by the test");
    return ok && !timedOut;
}

} // namespace

class TestFontDialog : public QObject {
    Q_OBJECT
private slots:
    void StartsAsArialOf13PixelsInWindowText() {
        TFontDialog fonts;
        QCOMPARE(fonts.Font().family(), QStringLiteral("Arial"));
        QCOMPARE(fonts.Font().pixelSize(), 13);
        QVERIFY(!fonts.Font().bold() && !fonts.Font().italic());
        QCOMPARE(fonts.Color(), clWindowText);
        // A pixel size of 13 reads back as 10 points through FontPoints.
        QCOMPARE(FontPoints(fonts.Font()), 10);
    }

    // An unknown face is still shown by name, and 13 pixels shows as size "10". Ok without edits
    // must hand back the same family and pixel size, and emit no Applied.
    void OkWithoutChangesKeepsTheFontEvenWhenTheFaceIsSubstituted() {
        TFontDialog fonts;
        QFont font(QStringLiteral("No Such Face Tamvolo"));
        font.setPixelSize(13);
        fonts.SetFont(font);
        QSignalSpy applied(&fonts, &TFontDialog::Applied);
        QVERIFY(Run(fonts, [](QDialog* d) {
            QCOMPARE(Find<QComboBox>(d, "FamilyBox")->currentText(),
                     QStringLiteral("No Such Face Tamvolo"));
            QCOMPARE(Find<QComboBox>(d, "SizeBox")->currentText(), QStringLiteral("10"));
            Click(d, QDialogButtonBox::Ok);
        }));
        QCOMPARE(fonts.Font().family(), QStringLiteral("No Such Face Tamvolo"));
        QCOMPARE(fonts.Font().pixelSize(), 13);
        QCOMPARE(fonts.Color(), clWindowText);
        QCOMPARE(applied.count(), 0);
    }

    void OkTakesEveryChoice() {
        TFontDialog fonts;
        // Picks the first installed family other than Arial so that a change of family can be
        // seen. If there is none, the result is empty and the check below fails.
        const QString other = [] {
            for (const QString& f : QFontDatabase::families())
                if (f != QLatin1String("Arial"))
                    return f;
            return QString();
        }();
        QVERIFY(!other.isEmpty());
        QSignalSpy applied(&fonts, &TFontDialog::Applied);
        QVERIFY(Run(fonts, [&other](QDialog* d) {
            ChooseText(d, "FamilyBox", other);
            ChooseText(d, "StyleBox", QStringLiteral("Bold Italic"));
            TypeSize(d, QStringLiteral("20"));
            Tick(d, "UnderlineBox");
            Tick(d, "StrikeOutBox");
            ChooseText(d, "ColorBox", QStringLiteral("Navy"));
            Click(d, QDialogButtonBox::Ok);
        }));
        const QFont& f = fonts.Font();
        QCOMPARE(f.family(), other);
        QVERIFY(f.bold());
        QVERIFY(f.italic());
        // The size typed as "20" comes back as a point size, not a pixel size.
        QCOMPARE(f.pointSize(), 20);
        QVERIFY(f.underline());
        QVERIFY(f.strikeOut());
        QCOMPARE(fonts.Color(), Navy);
        // Ok takes the choices without emitting Applied.
        QCOMPARE(applied.count(), 0);
    }

    void CancelWithoutApplyChangesNothing() {
        TFontDialog fonts;
        const QFont before = fonts.Font();
        QSignalSpy applied(&fonts, &TFontDialog::Applied);
        QVERIFY(!Run(fonts, [](QDialog* d) {
            ChooseText(d, "StyleBox", QStringLiteral("Bold"));
            TypeSize(d, QStringLiteral("24"));
            Tick(d, "UnderlineBox");
            ChooseText(d, "ColorBox", QStringLiteral("Red"));
            Click(d, QDialogButtonBox::Cancel);
        }));
        QCOMPARE(fonts.Font(), before);
        QCOMPARE(fonts.Color(), clWindowText);
        QCOMPARE(applied.count(), 0);
    }

    void ApplyTakesTheFontAtOnceAndCancelKeepsIt() {
        TFontDialog fonts;
        QSignalSpy applied(&fonts, &TFontDialog::Applied);
        QFont seenAtApply;
        TColor colorAtApply = 0;
        bool openAtApply = false;
        // Records the font, the colour and whether a modal widget is up at the moment Applied
        // fires, which shows Apply acts while the dialog is still open.
        connect(&fonts, &TFontDialog::Applied, this, [&] {
            seenAtApply = fonts.Font();
            colorAtApply = fonts.Color();
            openAtApply = QApplication::activeModalWidget() != nullptr;
        });
        QVERIFY(!Run(fonts, [](QDialog* d) {
            Tick(d, "UnderlineBox");
            Tick(d, "StrikeOutBox");
            TypeSize(d, QStringLiteral("14"));
            ChooseText(d, "ColorBox", QStringLiteral("Red"));
            Click(d, QDialogButtonBox::Apply);
            QVERIFY(d->isVisible());
            // Changed after the Apply, then thrown away by Cancel.
            ChooseText(d, "StyleBox", QStringLiteral("Italic"));
            Tick(d, "UnderlineBox");
            ChooseText(d, "ColorBox", QStringLiteral("Lime"));
            Click(d, QDialogButtonBox::Cancel);
        }));
        QCOMPARE(applied.count(), 1);
        QVERIFY(openAtApply);
        QVERIFY(seenAtApply.underline() && seenAtApply.strikeOut());
        QCOMPARE(seenAtApply.pointSize(), 14);
        QCOMPARE(colorAtApply, Red);

        // Cancel after Apply leaves the applied font in place rather than restoring the one from
        // before the dialog. The later italic, underline and Lime choices are dropped.
        QCOMPARE(fonts.Font(), seenAtApply);
        QVERIFY(!fonts.Font().italic());
        QCOMPARE(fonts.Color(), Red);
        QCOMPARE(fonts.Font().family(), QStringLiteral("Arial"));
    }

    void ApplyTwiceThenOk() {
        TFontDialog fonts;
        QSignalSpy applied(&fonts, &TFontDialog::Applied);
        QVERIFY(Run(fonts, [](QDialog* d) {
            ChooseText(d, "StyleBox", QStringLiteral("Bold"));
            Click(d, QDialogButtonBox::Apply);
            ChooseText(d, "ColorBox", QStringLiteral("Navy"));
            Click(d, QDialogButtonBox::Apply);
            Tick(d, "StrikeOutBox");
            Click(d, QDialogButtonBox::Ok);
        }));
        // Each Apply emits once. Ok keeps the strike-out added after the second Apply without a
        // third emission.
        QCOMPARE(applied.count(), 2);
        QVERIFY(fonts.Font().bold());
        QVERIFY(fonts.Font().strikeOut());
        QCOMPARE(fonts.Color(), Navy);
    }

    void ReopeningStartsFromTheHeldFont() {
        TFontDialog fonts;
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(16);
        font.setItalic(true);
        font.setUnderline(true);
        fonts.SetFont(font);
        fonts.SetColor(Red);
        // Every field must be filled from the held font: 16 points shows as "16", italic as the
        // "Italic" style, and underline as a ticked box.
        QVERIFY(Run(fonts, [](QDialog* d) {
            QCOMPARE(Find<QComboBox>(d, "StyleBox")->currentText(), QStringLiteral("Italic"));
            QCOMPARE(Find<QComboBox>(d, "SizeBox")->currentText(), QStringLiteral("16"));
            QVERIFY(Find<QCheckBox>(d, "UnderlineBox")->isChecked());
            QVERIFY(!Find<QCheckBox>(d, "StrikeOutBox")->isChecked());
            QCOMPARE(Find<QComboBox>(d, "ColorBox")->currentText(), QStringLiteral("Red"));
            Click(d, QDialogButtonBox::Ok);
        }));
        QCOMPARE(fonts.Font(), font);
        QCOMPARE(fonts.Color(), Red);
    }

    // Keys only move through the colour list; Enter on "Custom..." opens the
    // colour chooser.
    void CustomColourFromTheColourChooser() {
        TFontDialog fonts;
        QVERIFY(Run(fonts, [](QDialog* d) {
            auto* colors = Find<QComboBox>(d, "ColorBox");
            colors->setFocus();
            int choosersSeen = 0;
            // Whatever chooser comes up is counted and cancelled.
            auto cancelChooser = [&choosersSeen] {
                if (auto* chooser =
                        qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
                    ++choosersSeen;
                    chooser->reject();
                }
            };
            // A zero timer runs only when an event loop next turns. Moving through the list opens
            // nothing, so after the wait the timer finds no chooser and the count stays 0.
            QTimer::singleShot(0, cancelChooser);
            QTest::keyClick(colors, Qt::Key_End);
            QTest::keyClick(colors, Qt::Key_Up);
            QTest::keyClick(colors, Qt::Key_Down);
            QCOMPARE(colors->currentText(), QStringLiteral("Custom..."));
            QTest::qWait(50);
            QCOMPARE(choosersSeen, 0);
            QCOMPARE(QApplication::activeModalWidget(), d);

            // A chooser that is cancelled: the colour stays as it was.
            QTimer::singleShot(0, cancelChooser);
            // Return opens the chooser, whose own event loop runs the pending timer and cancels
            // it. The selection then falls back to "Window Text".
            QTest::keyClick(colors, Qt::Key_Return);
            QCOMPARE(choosersSeen, 1);
            QCOMPARE(colors->currentText(), QStringLiteral("Window Text"));
            QVERIFY(d->isVisible());

            // This time the chooser takes (10, 20, 30) and is accepted, so the list shows
            // "Custom".
            QTimer::singleShot(0, [] {
                auto* chooser = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
                QVERIFY(chooser);
                chooser->setCurrentColor(QColor(10, 20, 30));
                chooser->accept();
            });
            QTest::keyClick(colors, Qt::Key_End);
            QTest::keyClick(colors, Qt::Key_Enter);
            QCOMPARE(colors->currentText(), QStringLiteral("Custom"));
            Click(d, QDialogButtonBox::Ok);
        }));
        // By the red + 256 * green + 65536 * blue encoding, this is 10 + 5120 + 1966080 = 1971210.
        QCOMPARE(fonts.Color(), TColor(10 + 256 * 20 + 65536 * 30));
    }

    // Every caption's accelerator letter is claimed once, Apply's included.
    void AcceleratorsDoNotClash() {
        TFontDialog fonts;
        QStringList captions;
        QVERIFY(!Run(fonts, [&captions](QDialog* d) {
            for (const QLabel* l : d->findChildren<QLabel*>())
                captions << l->text();
            for (const QAbstractButton* b : d->findChildren<QAbstractButton*>())
                captions << b->text();
            for (const QGroupBox* g : d->findChildren<QGroupBox*>())
                captions << g->title();
            Click(d, QDialogButtonBox::Cancel);
        }));
        QMap<QChar, QStringList> claims;
        for (const QString& caption : captions) {
            // Only the first '&' counts, and the letter is lower-cased, so "&Apply" and "&apply"
            // would clash. An '&' at the very end claims nothing.
            const int amp = caption.indexOf(QLatin1Char('&'));
            if (amp >= 0 && amp + 1 < caption.size())
                claims[caption.at(amp + 1).toLower()] << caption;
        }
        for (auto it = claims.cbegin(); it != claims.cend(); ++it)
            QVERIFY2(it.value().size() == 1, qPrintable(it.value().join(QStringLiteral(", "))));
        // Makes sure Apply's caption was collected and carries its own accelerator.
        QVERIFY(captions.contains(QStringLiteral("&Apply")));
    }
};

QTEST_MAIN(TestFontDialog)
#include "test_font_dialog.moc"
