/*
 * Checks that translated messages fill their placeholders and pick plural forms from the installed
 * locale's catalogue, and that a catalogue can be read before any application object exists. The
 * fixture builds a QCoreApplication for each test, and Install swaps the catalogues by locale
 * name.
 */
#include "TranslatedText.h"
#include "Translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <gtest/gtest.h>

using namespace tamvolo;

namespace {

// The program's start: an application object with the catalogues installed.
class TranslatedTextTest : public ::testing::Test {
protected:
    // Each call replaces the catalogues in use, so one test can step through several locales.
    void Install(const char* locale) { InstallTranslations(QLocale(QString::fromLatin1(locale))); }

    // Declared before App so that they are built first; QCoreApplication keeps references to argc
    // and argv, which must outlive it.
    int Argc = 1;
    char Name[5] = "test";
    char* Argv[2] = {Name, nullptr};
    QCoreApplication App{Argc, Argv};
};

} // namespace

TEST_F(TranslatedTextTest, FillsEachPlaceOnceWithTheBytesAsTheyAre) {
    Install("C");
    // A name holding "%2" is not a place, and a byte that is not UTF-8 stays.
    EXPECT_EQ(TranslatedBytes("tamvolo::cli", "cannot rename %1 to %2: %3", -1,
                              {"'a%2'", "'b\xff'", "File exists"}),
              "cannot rename 'a%2' to 'b\xff': File exists");
    EXPECT_EQ(FilledBytes("%1 and %3", {"x"}), "x and %3"); // a place without an argument stays
    Install("de_DE");
    EXPECT_EQ(TranslatedBytes("tamvolo::cli", "cannot read folder %1: %2", -1,
                              {"'Fotos\xff'", "Permission denied"}),
              "Ordner 'Fotos\xff' kann nicht gelesen werden: Permission denied");
}

TEST_F(TranslatedTextTest, ACountPicksTheLanguagesPluralForm) {
    struct TCase {
        const char* Locale;
        long long Count;
        const char* Text;
    };
    const TCase cases[] = {
        {"C", 1, "to take it back: tamvolo --undo"},
        {"C", 2, "to take them back: tamvolo --undo"},
        {"fr_FR", 1, "pour l'annuler : tamvolo --undo"},
        {"fr_FR", 3, "pour les annuler : tamvolo --undo"},
        {"de_DE", 3,
         "zum Zur\xc3\xbc"
         "cknehmen: tamvolo --undo"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Locale) + " " + std::to_string(c.Count));
        Install(c.Locale);
        // A count of -1 elsewhere means no count; here the count picks the plural form.
        EXPECT_EQ(
            TranslatedBytes("tamvolo::cli", "to take them back: %1", c.Count, {"tamvolo --undo"}),
            c.Text);
    }
}

// Before the window's application object exists, as when there is no display.
TEST(TranslateWithoutApplication, ReadsTheCatalogueItself) {
    // A plain TEST has no fixture application; this guards that none exists.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    const char* source = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    EXPECT_EQ(TranslateWithoutApplication(QLocale(QStringLiteral("fr_FR")), "tamvolo::cli", source),
              QString::fromUtf8("ni DISPLAY ni WAYLAND_DISPLAY ne sont d\xc3\xa9"
                                "finis"));
    // The C locale gives the source text back unchanged.
    EXPECT_EQ(TranslateWithoutApplication(QLocale::c(), "tamvolo::cli", source),
              QString::fromLatin1(source));
    EXPECT_EQ(TranslateWithoutApplication(QLocale(QStringLiteral("it_IT")), "tamvolo::cli", source),
              QString::fromLatin1(source)); // no catalogue of ours
}
