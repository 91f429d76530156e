// The window in the user's language: its own captions from the program's
// catalogues, plurals by the language's rules, Qt's own buttons from Qt's
// translations, and English where the program has no catalogue.
#include "FilterComboBox.h"
#include "RenamePreview.h"
#include "Translations.h"
#include "Undo.h"
#include "WindowTestSupport.h"

#include <QDialogButtonBox>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

using namespace tamvolo;

namespace {

// Builds preview marks with just the rename and fail counts set; the number of listed files goes
// to PreviewSummaryText separately, so Counts(2, 1) with 3 listed yields the "2 of 3 files will be
// renamed, 1 will fail" row.
TPreviewMarks Counts(std::size_t willRename, std::size_t willFail) {
    TPreviewMarks marks;
    marks.WillRename = willRename;
    marks.WillFail = willFail;
    return marks;
}

// Strips every '&', so "&Cancel" and "Cancel" both become "Cancel" and Qt's button text compares
// the same whether or not it carries a mnemonic marker.
QString WithoutMnemonic(QString text) {
    return text.remove(QLatin1Char('&'));
}

} // namespace

class TestTranslations : public QObject, private test::TWindowFixture {
    Q_OBJECT
private slots:
    // A false return aborts the whole test case before any row runs.
    void initTestCase() { QVERIFY(RememberWorkingFolder()); }
    // Each row switches language, so English translations and the C default locale are restored
    // after every row; otherwise a German row would carry over into the next row or into the
    // plural test, which sets no default locale of its own.
    void cleanup() {
        QVERIFY(CloseTestWindow());
        InstallTranslations(QLocale(QLocale::English));
        QLocale::setDefault(QLocale::c());
    }

    // Menu and button captions keep their '&' mnemonics, because title() and text() return them as
    // written in the catalogue.
    void TheWindowSpeaksTheLocalesLanguage_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("fileMenu");
        QTest::addColumn<QString>("rename");
        QTest::addColumn<QString>("toLower");
        QTest::addColumn<QString>("images");
        QTest::addColumn<QString>("oneListed");
        QTest::addColumn<QString>("threeListed");
        // Holds a %1 placeholder that the test body fills with 1000 formatted by the row's locale,
        // e.g. with the locale's group separator.
        QTest::addColumn<QString>("undoMany");
        QTest::addColumn<QString>("qtCancel");
        QTest::newRow("English") << "en_US"
                                 << "&File"
                                 << "&Rename"
                                 << "To &Lower"
                                 << "Images (*.bmp;*.ico;*.gif,*.jpg)"
                                 << "0 of 1 file will be renamed"
                                 << "2 of 3 files will be renamed, 1 will fail"
                                 << "Undo the renaming of %1 files in /tmp?"
                                 << "Cancel";
        QTest::newRow("German") << "de_DE"
                                << "Da&tei"
                                << "Umbe&nennen"
                                << "K&lein"
                                << "Bilder (*.bmp;*.ico;*.gif;*.jpg)"
                                << "0 von 1 Datei werden umbenannt"
                                << "2 von 3 Dateien werden umbenannt, 1 scheitert"
                                << "Umbenennung von %1 Dateien in /tmp rückgängig machen?"
                                << "Abbrechen";
        QTest::newRow("French") << "fr_FR"
                                << "&Fichier"
                                << "&Renommer"
                                << "Minuscu&les"
                                << "Images (*.bmp;*.ico;*.gif;*.jpg)"
                                << "0 fichier sur 1 sera renommé"
                                << "2 fichiers sur 3 seront renommés, 1 échouera"
                                << "Annuler le renommage de %1 fichiers dans /tmp ?"
                                << "Annuler";
        // No catalogue of the program's: its texts and plurals stay English,
        // while Qt's own words come in the language.
        QTest::newRow("Italian") << "it_IT"
                                 << "&File"
                                 << "&Rename"
                                 << "To &Lower"
                                 << "Images (*.bmp;*.ico;*.gif,*.jpg)"
                                 << "0 of 1 file will be renamed"
                                 << "2 of 3 files will be renamed, 1 will fail"
                                 << "Undo the renaming of %1 files in /tmp?"
                                 << "Annulla";
    }
    void TheWindowSpeaksTheLocalesLanguage() {
        QFETCH(QString, locale);
        QFETCH(QString, fileMenu);
        QFETCH(QString, rename);
        QFETCH(QString, toLower);
        QFETCH(QString, images);
        QFETCH(QString, oneListed);
        QFETCH(QString, threeListed);
        QFETCH(QString, undoMany);
        QFETCH(QString, qtCancel);
        // As the program starts under LANG=<locale>.UTF-8.
        QLocale::setDefault(QLocale(locale));
        OpenTestWindow(QLocale(locale));

        // Each window caption is read straight from a widget made under the row's translations.
        QCOMPARE(W->MnuFile->title(), fileMenu);
        QCOMPARE(W->BtnRename->text(), rename);
        QCOMPARE(W->GrpToCaseItems[0]->text(), toLower);
        // Only the last entry of the filter list is compared, the images filter, which carries the
        // localized word before its pattern list.
        QCOMPARE(W->FilterComboBox->itemText(W->FilterComboBox->count() - 1), images);
        // One listed file with nothing to rename takes the singular form in English, German and
        // French alike.
        QCOMPARE(PreviewSummaryText(Counts(0, 0), 1), oneListed);
        QCOMPARE(PreviewSummaryText(Counts(2, 1), 3), threeListed);
        // The count in the locale's digit grouping.
        QCOMPARE(QString::fromStdString(UndoQuestion(1000, "/tmp")),
                 undoMany.arg(QLocale(locale).toString(1000)));
        // A standalone button box shows Qt's own translation for the locale rather than the
        // program's catalogue, which is why the Italian row expects "Annulla" while all its other
        // texts stay English.
        QDialogButtonBox qtButtons(QDialogButtonBox::Cancel);
        QCOMPARE(WithoutMnemonic(qtButtons.button(QDialogButtonBox::Cancel)->text()), qtCancel);
    }

    // A language's singular is not English's: French counts nothing as one.
    void PluralsFollowTheLanguagesRules_data() {
        // The rows show French treating zero as singular ("fichier … sera"), while English and
        // German use the plural for zero; French's plural shows only from two.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("listed");
        QTest::addColumn<QString>("text");
        QTest::newRow("en 0") << "en_US" << 0 << "0 of 0 files will be renamed";
        QTest::newRow("en 1") << "en_US" << 1 << "0 of 1 file will be renamed";
        QTest::newRow("de 0") << "de_DE" << 0 << "0 von 0 Dateien werden umbenannt";
        QTest::newRow("de 1") << "de_DE" << 1 << "0 von 1 Datei werden umbenannt";
        QTest::newRow("fr 0") << "fr_FR" << 0 << "0 fichier sur 0 sera renommé";
        QTest::newRow("fr 2") << "fr_FR" << 2 << "0 fichiers sur 2 seront renommés";
    }
    void PluralsFollowTheLanguagesRules() {
        QFETCH(QString, locale);
        QFETCH(int, listed);
        QFETCH(QString, text);
        // Only the translations are installed here, with no window opened, so the summary's
        // wording depends on the installed catalogue alone.
        InstallTranslations(QLocale(locale));
        QCOMPARE(PreviewSummaryText(Counts(0, 0), listed), text);
    }
};

// QTEST_MAIN creates the application object the widgets need and then runs every private slot in
// order, each data row separately.
QTEST_MAIN(TestTranslations)
#include "test_translations.moc"
