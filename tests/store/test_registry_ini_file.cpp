#include "GeneratedDocuments.h"
#include "RegFile.h"
#include "StoreTestUtil.h"

#include <QDateTime>
#include <QDir>
#include <QLockFile>
#include <QSaveFile>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/mount.h>
#include <variant>

namespace tamvolo {
namespace {

using test::DataFile;
using test::ThrownMessage;
using test::Utf16Reg;

// The leading slash is ignored: this name selects HKEY_CURRENT_USER\opt\tamvolo\bin\tamvolo.ini,
// as the expected files below show.
const QString Ini = "/opt/tamvolo/bin/tamvolo.ini";

class RegistryIniFileTest : public test::StoreTest {
protected:
    // Puts the given bytes in place of the store file before a store is opened on it.
    void Install(const QByteArray& bytes) { test::WriteBytes(StorePath(), bytes); }
    // The stored file as text, for comparing with an expected layout.
    QString StoredText() const {
        // Expects the UTF-16LE form that saves write; the byte order mark is checked and dropped
        // before decoding.
        const QByteArray b = Stored();
        EXPECT_TRUE(b.startsWith("\xFF\xFE"));
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + 2),
                                  (b.size() - 2) / 2);
    }
};

// An expected result: a value or the message of the failure.
using TResult = std::variant<int, QString>;

// Turns a result or a thrown Exception into one string, so an expected outcome and an actual one
// compare with a single EXPECT_EQ whatever their kind, and a mismatch prints both readably.
// Exceptions of other types are not caught.
std::string Describe(const std::function<TResult()>& call) {
    try {
        const TResult r = call();
        if (const int* i = std::get_if<int>(&r))
            return "int " + std::to_string(*i);
        if (const QString* s = std::get_if<QString>(&r))
            return "text \"" + s->toStdString() + "\"";
    } catch (const Exception& e) {
        return "error " + e.Message().toStdString();
    }
    return "?";
}

// Has a TResult return type but always throws, so an expected failure can sit in a lambda
// returning TResult and is described the same way as the store's own failures.
TResult Error(const char* message) {
    throw Exception(message);
}

TEST_F(RegistryIniFileTest, EveryReadAgainstEveryStoredType) {
    Install(DataFile("export.reg"));
    // "/Software" selects HKEY_CURRENT_USER\Software, so section Demo is the fixture's
    // Software\Demo key.
    TRegistryIniFile store("/Software", StorePath());
    struct TCase {
        const char* Ident;
        std::function<TResult()> AsInteger;
        std::function<TResult()> AsString;
    };
    // Turn an expected number, text or failure message into a callable of the same shape as the
    // calls under test.
    auto num = [](int v) { return [v]() -> TResult { return v; }; };
    auto text = [](const char* s) { return [s]() -> TResult { return QString::fromUtf8(s); }; };
    auto error = [](const char* what) { return [what]() -> TResult { return Error(what); }; };
    // Text reads as an integer only when it is a number; otherwise the default -5 comes back.
    // Dwords read as integers but fail as text, and expandable text, the multi-string, the qword
    // and Settings fail integer reads with "Failed to get data". Values with no type and empty
    // binaries read as empty text. Identifiers match regardless of case, yet the message quotes
    // the spelling asked for, as COUNT shows. ShortDword's two bytes 07 01 read as 0x0107.
    const TCase cases[] = {
        {"", num(-5), text("Default text")},
        {"Quote", num(-5), text("say \"hi\" in C:\\dir")},
        {"Count", num(42), error("Invalid data type for 'Count'")},
        {"COUNT", num(42), error("Invalid data type for 'COUNT'")},
        {"Negative", num(-120), error("Invalid data type for 'Negative'")},
        {"Settings", error("Failed to get data for 'Settings'"),
         error("Invalid data type for 'Settings'")},
        {"Path", error("Failed to get data for 'Path'"), text("%USERPROFILE%\\Documents\\Tamvolo")},
        {"List", error("Failed to get data for 'List'"), error("Invalid data type for 'List'")},
        {"Big", error("Failed to get data for 'Big'"), error("Invalid data type for 'Big'")},
        {"Short", error("Invalid data type for 'Short'"), error("Invalid data type for 'Short'")},
        {"ShortDword", num(0x0107), error("Invalid data type for 'ShortDword'")},
        {"Nothing", error("Invalid data type for 'Nothing'"), text("")},
        {"EmptyBinary", error("Invalid data type for 'EmptyBinary'"), text("")},
        {"Link", error("Invalid data type for 'Link'"), error("Invalid data type for 'Link'")},
        {"Empty", num(-5), text("")},
        {"TextZero", num(0), text("0")},
        {"TextOne", num(1), text("1")},
        {"Word", num(-5), text("yes")},
        {"Missing", num(-5), text("fallback")},
    };
    // Both reads run for every case; a failure where a value was expected shows up as a differing
    // string.
    for (const TCase& c : cases) {
        EXPECT_EQ(Describe([&]() -> TResult { return store.ReadInteger("Demo", c.Ident, -5); }),
                  Describe(c.AsInteger))
            << c.Ident;
        EXPECT_EQ(
            Describe([&]() -> TResult { return store.ReadString("Demo", c.Ident, "fallback"); }),
            Describe(c.AsString))
            << c.Ident;
    }
    // A missing section gives the defaults too.
    EXPECT_EQ(store.ReadInteger("Nowhere", "Count", 9), 9);
    // A section may name several levels, as Demo\Sub names a key below Demo; a non-ASCII
    // identifier is found as well.
    EXPECT_EQ(store.ReadString("Demo\\Sub", QString::fromUtf8("ÜNÏCODE"), ""),
              QString::fromUtf8("naïve ✓"));
    // A missing key deeper down also gives the default rather than an error.
    EXPECT_EQ(store.ReadInteger("Nowhere\\Demo", "Count", 9), 9);
}

TEST_F(RegistryIniFileTest, SwitchesReadAsNumbers) {
    Install(DataFile("export.reg"));
    {
        TRegistryIniFile store(Ini, StorePath());
        // Each switch is read with both defaults, so a result cannot just be the default coming
        // back.
        for (bool def : {false, true}) {
            EXPECT_TRUE(store.ReadBool("Options", "Toolbar", def));     // "1"
            EXPECT_TRUE(store.ReadBool("Options", "Hints", def));       // dword 2
            EXPECT_FALSE(store.ReadBool("Options", "IgnoreCase", def)); // "0"
            EXPECT_EQ(store.ReadBool("Options", "Missing", def), def);
        }
    }
    // The name may also use / between levels, and an empty section reads the store's own key.
    TRegistryIniFile demo("Software/Demo", StorePath());
    EXPECT_TRUE(demo.ReadBool("", "Word", true)); // "yes" counts as absent
    EXPECT_FALSE(demo.ReadBool("", "Word", false));
    // Any non-zero dword is true, here a negative one.
    EXPECT_TRUE(demo.ReadBool("", "Negative", false));
}

TEST_F(RegistryIniFileTest, SavingChangesOnlyTheWrittenValues) {
    const QByteArray original = DataFile("export.reg");
    Install(original);
    {
        TRegistryIniFile store(Ini, StorePath());
        EXPECT_EQ(Stored(), original); // opening an existing key writes nothing
        EXPECT_EQ(store.ReadInteger("Position", "Left", 0), 120);
        store.WriteInteger("Position", "Left", 130);     // stays text
        store.WriteInteger("Position", "top", -2);       // stays a number, keeps its spelling
        store.WriteBool("Options", "Hints", false);      // a dword becomes text
        store.WriteString("Options", "IgnoreCase", "0"); // same data: same line
    }
    // The expected file is the original text with just the three changed lines replaced, so any
    // other byte that moved fails the comparison. The stored " 120", with its leading space, was
    // read above as 120.
    QString expected = QString::fromUtf16(
        reinterpret_cast<const char16_t*>(original.constData() + 2), (original.size() - 2) / 2);
    expected.replace("\"Left\"=\" 120\"", "\"Left\"=\"130\"");
    // -2 is written as its 32-bit two's complement, fffffffe.
    expected.replace("\"Top\"=dword:00000064", "\"Top\"=dword:fffffffe");
    expected.replace("\"Hints\"=dword:00000002", "\"Hints\"=\"0\"");
    // The store saved when it went out of scope, without any call to UpdateFile.
    EXPECT_EQ(StoredText(), expected);

    // A new store reads what was saved; Top is found under its original spelling.
    TRegistryIniFile again(Ini, StorePath());
    EXPECT_EQ(again.ReadString("Position", "Left", ""), "130");
    EXPECT_EQ(again.ReadInteger("Position", "Top", 0), -2);
    EXPECT_EQ(again.ReadString("Options", "Hints", "?"), "0");
}

TEST_F(RegistryIniFileTest, NewSectionGoesAfterTheStoresOtherKeys) {
    const QByteArray original = DataFile("export.reg");
    Install(original);
    {
        // Mixed separators, a trailing separator and different case all resolve to the existing
        // opt\tamvolo\bin\tamvolo.ini.
        TRegistryIniFile store("opt\\TAMVOLO/bin/tamvolo.ini/", StorePath());
        // Quotes and backslashes are escaped in the written line; é is written as it is.
        store.WriteString("Font", "Name", "Mono \"Sans\" \\ é");
        store.WriteInteger("Font", "Size", 10);
        store.WriteInteger("Font", "Color", -16777208);
    }
    // The new Font key goes after the store's other keys, which come last in this fixture, so the
    // original text before it is untouched.
    QString expected = QString::fromUtf16(
        reinterpret_cast<const char16_t*>(original.constData() + 2), (original.size() - 2) / 2);
    // 10 is written as 0000000a, and -16777208 as ff000008, its 32-bit two's complement.
    expected += QString::fromUtf8("[HKEY_CURRENT_USER\\opt\\tamvolo\\bin\\tamvolo.ini\\Font]\r\n"
                                  "\"Name\"=\"Mono \\\"Sans\\\" \\\\ é\"\r\n"
                                  "\"Size\"=dword:0000000a\r\n"
                                  "\"Color\"=dword:ff000008\r\n\r\n");
    EXPECT_EQ(StoredText(), expected);
    TRegistryIniFile again(Ini, StorePath());
    // Section and identifier lookups ignore case.
    EXPECT_EQ(again.ReadString("font", "name", ""), QString::fromUtf8("Mono \"Sans\" \\ é"));
    EXPECT_EQ(again.ReadInteger("FONT", "COLOR", 0), -16777208);
}

// Every other program's key comes back byte for byte, whatever its names and
// values hold, on both sides of this program's keys; so does this program's
// key when nothing in it changed.
TEST_F(RegistryIniFileTest, KeysThisProgramDidNotChangeAreWrittenBackByteForByte) {
    // Drops the byte order mark and decodes the rest as UTF-16LE.
    const auto textOf = [](const QByteArray& bytes) {
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                  (bytes.size() - 2) / 2);
    };
    const QString header = "Windows Registry Editor Version 5.00\r\n\r\n";
    const QString position = "[HKEY_CURRENT_USER\\opt\\tamvolo\\bin\\tamvolo.ini\\Position]\r\n"
                             "\"Left\"=dword:00000001\r\n\r\n";
    // A fixed seed makes every round reproducible by its number.
    test::TNameMaker make(20261229);
    for (int round = 0; round < 40; ++round) {
        // Random documents go before and after this program's Position key; the second one loses
        // its header so the three pieces form one file.
        const QString before = textOf(test::MakeDocument(make).Serialize());
        const QString after = textOf(test::MakeDocument(make).Serialize()).mid(header.size());
        Install(Utf16Reg(before + position + after));
        // Even rounds change Position and odd rounds leave it alone, so both regenerating and
        // copying this program's key are covered.
        const bool changesPosition = round % 2 == 0;
        {
            TRegistryIniFile store(Ini, StorePath());
            if (changesPosition)
                store.WriteInteger("Position", "Left", round);
            store.WriteString("Font", "Name", "Sans"); // a new key, after Position
            store.UpdateFile();
        }
        const QString text = StoredText();
        // A changed Position key is rewritten from its data, so only the text before it is
        // compared; an unchanged one must come back byte for byte as well.
        EXPECT_TRUE(text.startsWith(changesPosition ? before : before + position)) << round;
        // Everything after the new Font key must be the other document's text, unchanged.
        EXPECT_TRUE(text.endsWith("\"Name\"=\"Sans\"\r\n\r\n" + after)) << round;
        TRegistryIniFile again(Ini, StorePath());
        // Left reads back as written in even rounds, and as the 1 the Position block held in odd
        // ones.
        EXPECT_EQ(again.ReadInteger("Position", "Left", -1), changesPosition ? round : 1);
        EXPECT_EQ(again.ReadString("Font", "Name", ""), "Sans");
    }
}

// Another program's value this reader cannot take apart is that program's
// business: it stays as it was. The same line in this program's key is
// damage, reported and kept aside.
TEST_F(RegistryIniFileTest, AnotherProgramsUnreadableValueIsKeptAsItWas) {
    // Each line is a form the parser rejects, as the reader tests show.
    for (const char* line : {"\"B\"=hex:01,xy", "\"B\"=dword:zz", "\"B\"=str:x", "\"B\"=\"x\" y",
                             "\"B\"=hex(zz):01"}) {
        // Inside another program's key, the line stops neither reading nor saving: the read gives
        // its default and the save throws nothing.
        const QString other =
            QString("[HKEY_CURRENT_USER\\Software\\Other]\r\n") + line + "\r\n\r\n";
        Install(Utf16Reg("Windows Registry Editor Version 5.00\r\n\r\n" + other));
        {
            TRegistryIniFile store(Ini, StorePath());
            EXPECT_EQ(store.ReadInteger("Position", "Left", 3), 3) << line;
            store.WriteInteger("Position", "Left", 4);
            EXPECT_EQ(ThrownMessage([&] { store.UpdateFile(); }), "<nothing thrown>") << line;
        }
        // The other program's key, with its unreadable line, survives the save verbatim.
        EXPECT_TRUE(StoredText().contains(other)) << line;
        EXPECT_EQ(TRegistryIniFile(Ini, StorePath()).ReadInteger("Position", "Left", 0), 4);

        Install(Utf16Reg("Windows Registry Editor Version 5.00\r\n\r\n"
                         "[HKEY_CURRENT_USER\\opt\\tamvolo\\bin\\tamvolo.ini\\Position]\r\n" +
                         QString(line) + "\r\n"));
        TRegistryIniFile store(Ini, StorePath());
        EXPECT_TRUE(ThrownMessage([&] {
                        store.ReadInteger("Position", "Left", 0);
                    }).contains(QStringLiteral("is damaged (line 4: ")))
            << line;
    }
}

TEST_F(RegistryIniFileTest, TheStoresEdgeCases) {
    Install(Utf16Reg("Windows Registry Editor Version 5.00\r\n\r\n"
                     "[HKEY_CURRENT_USER\\opt\\tamvolo\\bin\\tamvolo.ini\\Position]\r\n"
                     "\"Left\"=hex:01,02,03,04,05,06,07,08\r\n\r\n"
                     "[HKEY_CURRENT_USER\\opt\\tamvolo\\bin\\tamvolo.ini\\Font]\r\n"
                     "\"Name\"=dword:00000001\r\n\r\n"
                     "[HKEY_CURRENT_USER\\opt\\tamvolo\\bin\\tamvolo.ini\\Other]\r\n"
                     "\"Name\"=\"\"\r\n"
                     "\"Toolbar\"=\"true\"\r\n\r\n"));
    TRegistryIniFile store(Ini, StorePath());
    // An eight-byte binary fails an integer read with "Failed to get data", and a dword fails a
    // string read.
    EXPECT_EQ(ThrownMessage([&] { store.ReadInteger("Position", "Left", 0); }),
              "Failed to get data for 'Left'");
    EXPECT_EQ(ThrownMessage([&] { store.ReadString("Font", "Name", "Sans"); }),
              "Invalid data type for 'Name'");
    // An empty string is still a value, so it reads as "" rather than the default.
    EXPECT_EQ(store.ReadString("Other", "Name", "Sans"), "");
    // "true" is not a number, so ReadBool falls back to its default either way.
    EXPECT_TRUE(store.ReadBool("Other", "Toolbar", true));
    EXPECT_FALSE(store.ReadBool("Other", "Toolbar", false));
    // Writing replaces a value of any type.
    store.WriteString("Font", "Name", "Sans");
    store.WriteInteger("Position", "Left", 5);
    // Reads of the same store see its pending writes before any save.
    EXPECT_EQ(store.ReadString("Font", "Name", ""), "Sans");
    EXPECT_EQ(store.ReadInteger("Position", "Left", 0), 5);
    store.UpdateFile();
    // The save writes Left as a dword; its binary form is gone.
    EXPECT_TRUE(StoredText().contains("\"Left\"=dword:00000005\r\n"));
}

TEST_F(RegistryIniFileTest, FirstOpenLeavesAnEmptyKeyAndWritesTheThirteenValues) {
    {
        // With no file yet, the first store leaves the file holding just the store's own empty
        // key, as the expected text after the scope shows.
        TRegistryIniFile store(Ini, StorePath());
        EXPECT_EQ(store.ReadInteger("Position", "Left", 77), 77);
        EXPECT_EQ(store.ReadString("Font", "Name", "Sans"), "Sans");
    }
    EXPECT_EQ(StoredText(), "Windows Registry Editor Version 5.00\r\n\r\n"
                            "[HKEY_CURRENT_USER\\opt\\tamvolo\\bin\\tamvolo.ini]\r\n\r\n");
    {
        // Integers are saved as dwords and booleans as "1" or "0" text; section keys follow the
        // store's key in the order of their first write.
        TRegistryIniFile store(Ini, StorePath());
        for (const char* v : {"Left", "Top", "Width", "Height", "DirWidth"})
            store.WriteInteger("Position", v, 100);
        store.WriteString("Font", "Name", "Sans");
        store.WriteInteger("Font", "Size", 9);
        store.WriteInteger("Font", "Color", 0xFF0008);
        store.WriteBool("Font", "Bold", true);
        store.WriteBool("Font", "Italic", false);
        for (const char* v : {"Toolbar", "Hints", "IgnoreCase"})
            store.WriteBool("Options", v, true);
    }
    EXPECT_EQ(StoredText(), "Windows Registry Editor Version 5.00\r\n\r\n"
                            "[HKEY_CURRENT_USER\\opt\\tamvolo\\bin\\tamvolo.ini]\r\n\r\n"
                            "[HKEY_CURRENT_USER\\opt\\tamvolo\\bin\\tamvolo.ini\\Position]\r\n"
                            "\"Left\"=dword:00000064\r\n\"Top\"=dword:00000064\r\n"
                            "\"Width\"=dword:00000064\r\n\"Height\"=dword:00000064\r\n"
                            "\"DirWidth\"=dword:00000064\r\n\r\n"
                            "[HKEY_CURRENT_USER\\opt\\tamvolo\\bin\\tamvolo.ini\\Font]\r\n"
                            "\"Name\"=\"Sans\"\r\n\"Size\"=dword:00000009\r\n"
                            "\"Color\"=dword:00ff0008\r\n\"Bold\"=\"1\"\r\n\"Italic\"=\"0\"\r\n\r\n"
                            "[HKEY_CURRENT_USER\\opt\\tamvolo\\bin\\tamvolo.ini\\Options]\r\n"
                            "\"Toolbar\"=\"1\"\r\n\"Hints\"=\"1\"\r\n\"IgnoreCase\"=\"1\"\r\n\r\n");
    // The saves leave no temporary file behind; the lock goes with the store.
    EXPECT_EQ(Dir.names(), std::vector<std::string>{"registry.reg"});
}

TEST_F(RegistryIniFileTest, ANameWithoutKeyLevelsNeverTouchesTheRoot) {
    const QByteArray root =
        Utf16Reg("Windows Registry Editor Version 5.00\r\n\r\n"
                 "[HKEY_CURRENT_USER\\Position]\r\n\"Left\"=dword:00000001\r\n\r\n");
    Install(root);
    // An empty name, or one made only of separators, would make the store's key HKEY_CURRENT_USER
    // itself.
    for (const char* name : {"", "/", "//\\/"}) {
        TRegistryIniFile store(name, StorePath());
        // Reads then find nothing, not even the Position key that sits directly below the root.
        EXPECT_EQ(store.ReadInteger("Position", "Left", 8), 8) << name;
        EXPECT_EQ(store.ReadString("", "Left", "d"), "d") << name;
        // Writes fail at once, without UpdateFile, naming the section whose key could not be
        // created; the file stays byte for byte.
        EXPECT_EQ(ThrownMessage([&] { store.WriteInteger("Position", "Left", 3); }),
                  "Failed to create key Position");
        EXPECT_EQ(ThrownMessage([&] { store.WriteBool("Options", "Hints", true); }),
                  "Failed to create key Options");
        EXPECT_EQ(Stored(), root);
    }
}

TEST_F(RegistryIniFileTest, OtherEncodingsAreReadAndSavedAsVersionFive) {
    Install(DataFile("utf8.reg"));
    {
        // utf8.reg is UTF-8 text; its deleted value Gone and its deleted key Old read as absent.
        TRegistryIniFile store("opt/tamvolo/tamvolo.ini", StorePath());
        EXPECT_EQ(store.ReadString("Font", "Name", ""), QString::fromUtf8("DejaVu Sans é"));
        EXPECT_EQ(store.ReadInteger("Font", "Size", 0), 12);
        EXPECT_TRUE(store.ReadBool("Font", "Bold", false));
        EXPECT_EQ(store.ReadString("Font", "Gone", "-"), "-");
        EXPECT_EQ(store.ReadString("Old", "Stale", "-"), "-");
        store.WriteBool("Font", "Italic", true);
    }
    // The save rewrites the file as version 5 UTF-16LE. The comment after the header stays, the
    // two Font blocks are merged, the deletion lines are gone and Italic is appended to its key.
    EXPECT_EQ(StoredText(),
              QString::fromUtf8("Windows Registry Editor Version 5.00\r\n"
                                "; written by hand\r\n\r\n"
                                "[HKEY_CURRENT_USER\\opt\\tamvolo\\tamvolo.ini\\Font]\r\n"
                                "\"Name\"=\"DejaVu Sans é\"\r\n"
                                "\"Size\"=dword:0000000c\r\n"
                                "\"Bold\"=\"1\"\r\n"
                                "\"Italic\"=\"1\"\r\n\r\n"));

    // A REGEDIT4 file: after a write to the same key, the expandable Path still reads as its text.
    Install(DataFile("regedit4.reg"));
    {
        TRegistryIniFile store("Software/Old", StorePath());
        EXPECT_EQ(store.ReadString("", "Name", ""), QString::fromUtf8("Café"));
        EXPECT_EQ(store.ReadString("", "Path", ""), "%TEMP%\\x");
        store.WriteInteger("", "Size", 11);
        EXPECT_EQ(store.ReadString("", "Path", ""), "%TEMP%\\x");
    }
    // In the saved file, Path is hex(2) of its UTF-16 bytes including the terminating zero.
    EXPECT_TRUE(StoredText().startsWith("Windows Registry Editor Version 5.00\r\n\r\n"
                                        "[HKEY_CURRENT_USER\\Software\\Old]\r\n"
                                        "\"Name\"=\"Caf\u00e9\"\r\n\"Size\"=dword:0000000b\r\n"
                                        "\"Path\"=hex(2):25,00,54,00,45,00,4d,00,50,00,25,00,5c,"
                                        "00,78,00,00,00\r\n\r\n"));
}

TEST_F(RegistryIniFileTest, ADamagedFileIsReportedAndKeptBeforeItIsReplaced) {
    const QByteArray damaged =
        Utf16Reg("Windows Registry Editor Version 5.00\r\n\r\n"
                 "[HKEY_CURRENT_USER\\opt\\tamvolo\\bin\\tamvolo.ini\\Position]\r\n"
                 "\"Left\"=dword:00000064\r\n"
                 "\"Top\"=dwrod:00000064\r\n");
    Install(damaged);
    const QString expected = "The settings file " + StorePath() +
                             " is damaged (line 5: unrecognised value data \"dwrod:00000064\")";
    {
        TRegistryIniFile store(Ini, StorePath());
        EXPECT_EQ(ThrownMessage([&] { store.ReadInteger("Position", "Left", 0); }), expected);
        EXPECT_EQ(ThrownMessage([&] { store.ReadString("Font", "Name", ""); }), expected);
        EXPECT_EQ(Stored(), damaged); // neither opening nor reading replaces it
        // While the store is open, its lock file sits beside the store file.
        EXPECT_EQ(Dir.names(), (std::vector<std::string>{"registry.reg", "registry.reg.lock"}));

        // Writes still work on a damaged file; its contents are dropped, so Left now reads the
        // default while Width reads the pending 600.
        store.WriteInteger("Position", "Width", 600);
        store.WriteInteger("Position", "Height", 400);
        EXPECT_EQ(store.ReadInteger("Position", "Width", 0), 600);
        EXPECT_EQ(store.ReadInteger("Position", "Left", -1), -1);
    }
    // On saving, the damaged bytes go first into a registry.reg.damaged- file. The new file holds
    // only the store's key and the two written values, 600 and 400 being 258 and 190 in hex.
    const std::vector<std::string> names = Dir.names();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "registry.reg");
    ASSERT_TRUE(names[1].starts_with("registry.reg.damaged-")) << names[1];
    EXPECT_EQ(Dir.read(names[1]), damaged.toStdString());
    EXPECT_EQ(StoredText(), "Windows Registry Editor Version 5.00\r\n\r\n"
                            "[HKEY_CURRENT_USER\\opt\\tamvolo\\bin\\tamvolo.ini]\r\n\r\n"
                            "[HKEY_CURRENT_USER\\opt\\tamvolo\\bin\\tamvolo.ini\\Position]\r\n"
                            "\"Width\"=dword:00000258\r\n\"Height\"=dword:00000190\r\n\r\n");
}

TEST_F(RegistryIniFileTest, AFileThatCannotBeReadIsNeverOverwritten) {
    Dir.mkdir("registry.reg"); // exists, cannot be read as a file
    TRegistryIniFile store(Ini, StorePath());
    // Reads report that the file cannot be read, and writes fail at once; the directory is left in
    // place rather than replaced.
    EXPECT_TRUE(
        ThrownMessage([&] {
            store.ReadInteger("Position", "Left", 0);
        }).contains(QStringLiteral("The settings file ") + StorePath() + " cannot be read"));
    EXPECT_EQ(ThrownMessage([&] { store.WriteInteger("Position", "Left", 1); }),
              "Failed to set data for 'Left'");
    EXPECT_TRUE(QFileInfo(StorePath()).isDir());
}

// One set of file operations for a save, with a name for the failure it imitates.
struct TFault {
    const char* Name;
    TStoreIo Io;
};

TEST_F(RegistryIniFileTest, FailedSavesLeaveTheOldFileWhole) {
    const QByteArray original = DataFile("export.reg");
    const TStoreIo sys = SystemStoreIo();
    // Each fault replaces one real operation. The fields are Open, Write, Sync and Commit in that
    // order, then the lock wait in milliseconds. The full disk writes half the data and returns
    // that shorter count, and the failed commit cancels the save file before committing.
    const TFault faults[] = {
        {"read-only directory",
         {[](QSaveFile&) { return false; }, sys.Write, sys.Sync, sys.Commit, 1000}},
        {"full disk",
         {sys.Open, [](QSaveFile& f, const QByteArray& d) { return f.write(d.left(d.size() / 2)); },
          sys.Sync, sys.Commit, 1000}},
        {"failed write",
         {sys.Open, [](QSaveFile&, const QByteArray&) { return qint64(-1); }, sys.Sync, sys.Commit,
          1000}},
        {"failed sync", {sys.Open, sys.Write, [](QSaveFile&) { return false; }, sys.Commit, 1000}},
        {"failed commit",
         {sys.Open, sys.Write, sys.Sync,
          [](QSaveFile& f) {
              f.cancelWriting();
              return f.commit();
          },
          1000}},
    };
    for (const TFault& fault : faults) {
        // A fresh copy of the fixture and a fresh store for each fault, with the faulty operations
        // installed after the store is opened.
        Install(original);
        TRegistryIniFile store(Ini, StorePath());
        StoreIo() = fault.Io;
        // Each failed save reports its first pending write: a value in an existing key as "Failed
        // to set data", a new section key as "Failed to create key". The second message names
        // Hints, not Left, so failed writes are not carried into the next save.
        EXPECT_EQ(ThrownMessage([&] {
                      store.WriteInteger("Position", "Left", 1);
                      store.UpdateFile();
                  }),
                  "Failed to set data for 'Left'")
            << fault.Name;
        EXPECT_EQ(ThrownMessage([&] {
                      store.WriteBool("Options", "Hints", true);
                      store.UpdateFile();
                  }),
                  "Failed to set data for 'Hints'")
            << fault.Name;
        EXPECT_EQ(ThrownMessage([&] {
                      store.WriteString("Font", "Name", "Sans");
                      store.UpdateFile();
                  }),
                  "Failed to create key Font")
            << fault.Name;
        // After three failed saves the file is still the fixture.
        EXPECT_EQ(Stored(), original) << fault.Name;
        // What failed is not pretended to be stored.
        EXPECT_EQ(store.ReadInteger("Position", "Left", 0), 120) << fault.Name;
        // No temporary file is left, only the lock held by the live store.
        EXPECT_EQ(Dir.names(), (std::vector<std::string>{"registry.reg", "registry.reg.lock"}))
            << fault.Name;

        // With the real operations back, a write succeeds and reads see it at once.
        StoreIo() = SystemStoreIo();
        store.WriteString("Font", "Name", "Sans");
        EXPECT_EQ(store.ReadString("Font", "Name", ""), "Sans") << fault.Name;
    }
}

// A small file system of its own, where the process may mount one (root).
class SmallFileSystem {
public:
    // Mounts a 64 KiB tmpfs on the directory; Mounted records whether that worked, which needs the
    // right to mount.
    explicit SmallFileSystem(const std::string& dir) : Dir(dir) {
        ::mkdir(Dir.c_str(), 0755);
        Mounted = ::mount("tmpfs", Dir.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    // MNT_DETACH detaches the mount even if something in it is still open.
    ~SmallFileSystem() {
        if (Mounted)
            ::umount2(Dir.c_str(), MNT_DETACH);
    }
    bool Mounted = false;
    // Remounts the same tmpfs read-only; true on success.
    bool MakeReadOnly() {
        return ::mount("tmpfs", Dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
    }
    // Writes 1 KiB blocks until a write or flush falls short, leaving the file system full.
    void Fill() {
        QFile filler(QString::fromStdString(Dir + "/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(1024, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }

private:
    std::string Dir;
};

// The same failures on a real file system, where this process may mount one;
// the injected failures above cover them everywhere else.
TEST_F(RegistryIniFileTest, RealFullAndReadOnlyFileSystems) {
    const QByteArray original = DataFile("export.reg");
    {
        SmallFileSystem fs(Dir / "full");
        // Without the right to mount, the whole test is skipped, the read-only half included.
        if (!fs.Mounted)
            GTEST_SKIP() << "cannot mount a small file system here";
        const QString path = QString::fromStdString(Dir / "full/registry.reg");
        test::WriteBytes(path, original);
        // The store is opened before the disk fills, while the fixture is in place.
        TRegistryIniFile store(Ini, path);
        fs.Fill();
        EXPECT_EQ(ThrownMessage([&] {
                      // 20000 characters cannot fit in the space left, so both saves fail: one for
                      // an existing key's value, one for a new key.
                      store.WriteString("Position", "Left", QString(20000, 'x'));
                      store.UpdateFile();
                  }),
                  "Failed to set data for 'Left'");
        EXPECT_EQ(ThrownMessage([&] {
                      store.WriteString("Font", "Name", QString(20000, 'x'));
                      store.UpdateFile();
                  }),
                  "Failed to create key Font");
        // The failed saves leave both the file and the value read from it as they were.
        EXPECT_EQ(test::ReadBytes(path), original);
        EXPECT_EQ(store.ReadInteger("Position", "Left", 0), 120);
    }
    {
        SmallFileSystem fs(Dir / "readonly");
        // The first half got past its skip, so mounting is expected to work here.
        ASSERT_TRUE(fs.Mounted);
        const QString path = QString::fromStdString(Dir / "readonly/registry.reg");
        test::WriteBytes(path, original);
        // The fixture is written first and the file system made read-only afterwards, so the store
        // can read but not save.
        ASSERT_TRUE(fs.MakeReadOnly());
        TRegistryIniFile store(Ini, path);
        EXPECT_EQ(store.ReadInteger("Position", "Left", 0), 120);
        EXPECT_EQ(ThrownMessage([&] {
                      store.WriteInteger("Position", "Left", 1);
                      store.UpdateFile();
                  }),
                  "Failed to set data for 'Left'");
        EXPECT_EQ(ThrownMessage([&] {
                      store.WriteInteger("Font", "Size", 1);
                      store.UpdateFile();
                  }),
                  "Failed to create key Font");
        EXPECT_EQ(test::ReadBytes(path), original);
    }
}

TEST_F(RegistryIniFileTest, ADamagedFileStaysWhenItsCopyCannotBeMade) {
    // Not a valid export, so a save would copy it aside first.
    const QByteArray damaged = Utf16Reg("Windows Registry Editor Version 5.00\r\nrubbish\r\n");
    Install(damaged);
    TRegistryIniFile store(Ini, StorePath());
    // With Open failing, neither the copy nor the new file appears; the damaged file stays and no
    // damaged- file is made.
    StoreIo().Open = [](QSaveFile&) { return false; };
    EXPECT_EQ(ThrownMessage([&] {
                  store.WriteInteger("Position", "Left", 1);
                  store.UpdateFile();
              }),
              "Failed to create key Position");
    EXPECT_EQ(Stored(), damaged);
    EXPECT_EQ(Dir.names(), (std::vector<std::string>{"registry.reg", "registry.reg.lock"}));
}

TEST_F(RegistryIniFileTest, WithoutTheLockReadsWorkAndWritesFail) {
    const QByteArray original = DataFile("export.reg");
    Install(original);
    // Another holder takes the store's lock first.
    QLockFile other(StorePath() + ".lock");
    ASSERT_TRUE(other.tryLock(0));
    // The store waits at most 200 ms for the lock.
    StoreIo().LockWaitMs = 200;
    TRegistryIniFile store(Ini, StorePath());
    // Reads need no lock.
    EXPECT_EQ(store.ReadInteger("Position", "Left", 0), 120);
    // Writes try for the lock at once and fail when the wait runs out, naming the value or the new
    // key; nothing is saved.
    EXPECT_EQ(ThrownMessage([&] { store.WriteInteger("Position", "Left", 1); }),
              "Failed to set data for 'Left'");
    EXPECT_EQ(ThrownMessage([&] { store.WriteString("Font", "Name", "x"); }),
              "Failed to create key Font");
    EXPECT_EQ(Stored(), original);

    // A new store is not even created while another holds the lock.
    TRegistryIniFile fresh("other/app.ini", StorePath());
    EXPECT_EQ(fresh.ReadInteger("Position", "Left", 4), 4);
    EXPECT_EQ(Stored(), original);
}

// A holder killed before it wrote its process id leaves an empty lock file.
TEST_F(RegistryIniFileTest, AnEmptyLockFileIsBrokenOnlyOnceItIsOld) {
    const QString lock = StorePath() + ".lock";
    // An empty lock file, like one left by a holder killed early.
    test::WriteBytes(lock, QByteArray());
    // The store waits at most 300 ms for the lock.
    StoreIo().LockWaitMs = 300;
    {
        TRegistryIniFile store(Ini, StorePath());
        // A freshly written empty lock counts as held, so the write fails and no store file is
        // created; "<missing>" is what ReadBytes returns when the file cannot be opened.
        EXPECT_EQ(ThrownMessage([&] { store.WriteInteger("Position", "Left", 1); }),
                  "Failed to create key Position");
    }
    EXPECT_EQ(Stored(), "<missing>");

    QFile file(lock);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Once aged by five seconds, the same empty lock is broken and taken.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-5),
                                 QFileDevice::FileModificationTime));
    file.close();
    {
        TRegistryIniFile store(Ini, StorePath());
        store.WriteInteger("Position", "Left", 1);
        EXPECT_EQ(store.ReadInteger("Position", "Left", 0), 1);
    }
    // The lock is removed when the store goes away, leaving only the store file.
    EXPECT_EQ(Dir.names(), std::vector<std::string>{"registry.reg"});
}

TEST_F(RegistryIniFileTest, ReadsSeeWhatAnotherStoreSavedMeanwhile) {
    {
        TRegistryIniFile writer(Ini, StorePath());
        writer.WriteInteger("Position", "Left", 1);
    }
    // The store does not wait for the lock in this part.
    StoreIo().LockWaitMs = 0;
    QLockFile other(StorePath() + ".lock");
    // With the lock held elsewhere, the reader still opens on the existing key and reads.
    ASSERT_TRUE(other.tryLock(0));
    TRegistryIniFile reader(Ini, StorePath());
    EXPECT_EQ(reader.ReadInteger("Position", "Left", 0), 1);
    other.unlock();
    {
        TRegistryIniFile writer(Ini, StorePath());
        writer.WriteInteger("Position", "Left", 2);
    }
    // The reader sees the value another store saved after it opened, so reads go back to the file
    // rather than to a copy made at opening.
    EXPECT_EQ(reader.ReadInteger("Position", "Left", 0), 2);
}

// Another program's key with a name that holds a line break, in an old
// export that is written again from its data, and no key of this program's.
TEST_F(RegistryIniFileTest, ASaveKeepsAnotherProgramsNameWithALineBreak) {
    // Narrow REGEDIT4 text with an escaped line break in another program's value name.
    Install("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n"
            "\"two\\nlines\"=\"kept\"\r\n\r\n");
    {
        TRegistryIniFile store(Ini, StorePath());
        store.WriteInteger("Position", "Left", 7);
        store.WriteString("Font", "Name", "Sans");
        // The conversion to version 5 rewrites the other key from its data; the save succeeds with
        // the name escaped, and another store reads the real line break back.
        EXPECT_EQ(ThrownMessage([&] { store.UpdateFile(); }), "<nothing thrown>");
    }
    {
        TRegistryIniFile other("Software/Other", StorePath());
        EXPECT_EQ(other.ReadString("", "two\nlines", ""), "kept");
    }
    TRegistryIniFile again(Ini, StorePath());
    EXPECT_EQ(again.ReadInteger("Position", "Left", 0), 7);
    // The lock stays because again is still open.
    EXPECT_EQ(Dir.names(), (std::vector<std::string>{"registry.reg", "registry.reg.lock"}));
}

// A key whose name the export format cannot hold: the save is refused and
// the old file stays, rather than replaced by one that cannot be read.
TEST_F(RegistryIniFileTest, ASaveThatWouldNotReadBackLeavesTheOldFile) {
    const QByteArray original = DataFile("export.reg");
    Install(original);
    {
        // A store name with a line break inside one level.
        TRegistryIniFile store("/opt/two\nlines/tamvolo.ini", StorePath());
        store.WriteInteger("Position", "Left", 1);
        store.WriteInteger("Position", "Top", 2);
        // The refused save drops the pending writes: Left reads its default again and the file
        // keeps the fixture.
        EXPECT_EQ(ThrownMessage([&] { store.UpdateFile(); }), "Failed to create key Position");
        EXPECT_EQ(store.ReadInteger("Position", "Left", -1), -1);
    }
    EXPECT_EQ(Stored(), original);
}

TEST_F(RegistryIniFileTest, NoOtherKindOfFailureLeavesTheStore) {
    Install(DataFile("export.reg"));
    TRegistryIniFile store(Ini, StorePath());
    // An exception of any type escaping a file operation becomes the usual write failure and
    // leaves the file as it was.
    StoreIo().Write = [](QSaveFile&, const QByteArray&) -> qint64 {
        throw std::runtime_error("out of memory");
    };
    store.WriteInteger("Position", "Left", 1);
    EXPECT_EQ(ThrownMessage([&] { store.UpdateFile(); }), "Failed to set data for 'Left'");
    EXPECT_EQ(Stored(), DataFile("export.reg"));
}

// All writes reach the file in one rewrite, or none; the failure is the
// one the first write would have had on its own.
TEST_F(RegistryIniFileTest, WritesAreSavedTogetherOrNotAtAll) {
    const QByteArray original = DataFile("export.reg");
    Install(original);
    // The count lives in a static so the hook needs no capture; it is reset because the static
    // outlives the test.
    static int opens = 0;
    opens = 0;
    StoreIo().Open = [](QSaveFile& f) {
        ++opens;
        // Counts each save file opened, then opens it as usual.
        return SystemStoreIo().Open(f);
    };
    {
        TRegistryIniFile store(Ini, StorePath());
        store.WriteInteger("Position", "Left", 1);
        store.WriteString("Font", "Name", "Mono");
        store.WriteBool("Options", "Hints", false);
        EXPECT_EQ(Stored(), original) << "nothing is written before UpdateFile";
        // Writes to two existing keys and one new key are saved with a single open; a second
        // UpdateFile with nothing pending opens no file.
        store.UpdateFile();
        EXPECT_EQ(opens, 1);
        store.UpdateFile(); // nothing new to write
        EXPECT_EQ(opens, 1);
    }
    {
        TRegistryIniFile saved(Ini, StorePath());
        EXPECT_EQ(saved.ReadString("Font", "Name", ""), "Mono");
        EXPECT_EQ(saved.ReadString("Options", "Hints", ""), "0");
    }
    const QByteArray afterSave = Stored();

    // From here on, every save fails at the sync step.
    StoreIo().Sync = [](QSaveFile&) { return false; };
    // The message follows the first write, whatever comes after it: a value in the existing
    // Position key or the new Extra key.
    struct TCase {
        const char* Name;
        std::function<void(TRegistryIniFile&)> Writes;
        const char* Message;
    } cases[] = {
        {.Name = "a value first, then a new key",
         .Writes =
             [](TRegistryIniFile& s) {
                 s.WriteInteger("Position", "Top", 5);
                 s.WriteString("Extra", "New", "x");
             },
         .Message = "Failed to set data for 'Top'"},
        {.Name = "a new key first, then a value",
         .Writes =
             [](TRegistryIniFile& s) {
                 s.WriteString("Extra", "New", "x");
                 s.WriteInteger("Position", "Top", 5);
             },
         .Message = "Failed to create key Extra"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRegistryIniFile store(Ini, StorePath());
        c.Writes(store);
        EXPECT_EQ(ThrownMessage([&] { store.UpdateFile(); }), c.Message);
        // The failed writes are forgotten: Top reads the 100 already saved, and the file is
        // unchanged.
        EXPECT_EQ(store.ReadInteger("Position", "Top", 0), 100);
        EXPECT_EQ(Stored(), afterSave);
    }
}

// Another program may change the file while this one holds its lock; its
// changes stay, with this program's writes made over them.
TEST_F(RegistryIniFileTest, ChangesMadeMeanwhileByAnotherProgramAreKept) {
    const struct {
        const char* Name;
        QByteArray Before;
    } cases[] = {
        {.Name = "a sound file", .Before = DataFile("export.reg")},
        {.Name = "a damaged file",
         .Before = Utf16Reg("Windows Registry Editor Version 5.00\r\nrubbish\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Install(c.Before);
        TRegistryIniFile store(Ini, StorePath());
        store.WriteInteger("Position", "Width", 640);
        EXPECT_EQ(store.ReadInteger("Position", "Width", 0), 640);
        // Another program replaces the store file while this store's write is pending, removing
        // the old file and renaming its own into place.
        const QByteArray changed = Utf16Reg("Windows Registry Editor Version 5.00\r\n\r\n"
                                            "[HKEY_CURRENT_USER\\Software\\Editor]\r\n"
                                            "\"Added\"=dword:00000001\r\n\r\n");
        test::WriteBytes(StorePath() + ".new", changed);
        ASSERT_TRUE(QFile::remove(StorePath()));
        ASSERT_TRUE(QFile::rename(StorePath() + ".new", StorePath()));
        // The save starts from the file as it is now and puts the pending write over it, so the
        // other program's key stays; the formerly damaged file is gone and is not copied aside.
        store.UpdateFile();
        EXPECT_EQ(store.ReadInteger("Position", "Width", 0), 640);
        const QString text = StoredText();
        EXPECT_TRUE(text.contains("[HKEY_CURRENT_USER\\Software\\Editor]\r\n"
                                  "\"Added\"=dword:00000001\r\n"));
        EXPECT_TRUE(text.contains("\"Width\"=dword:00000280\r\n"));
        // Neither case leaves a damaged- copy.
        for (const std::string& n : Dir.names())
            EXPECT_EQ(n.find("damaged"), std::string::npos) << n;
    }
}

// Runs call on a thread of its own; false when it has not returned in time,
// after unblock has been asked to let it go on.
bool ReturnsSoon(const std::function<void()>& call, const std::function<void()>& unblock) {
    // Runs the call on a thread of its own and gives it 20 seconds.
    auto done = std::async(std::launch::async, call);
    if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready)
        return true;
    // The blocked call is released before waiting, because waiting on it, here or in the future's
    // destructor, would otherwise hang the test.
    unblock();
    done.wait();
    return false;
}

TEST_F(RegistryIniFileTest, APipeInPlaceOfTheFileIsRefusedAtOnce) {
    const QByteArray path = QFile::encodeName(StorePath());
    // A FIFO where the store file should be; opening one for reading blocks until a writer
    // appears.
    ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
    QString read, written;
    // If the store does block, opening the FIFO for writing without blocking releases it so the
    // test can end.
    EXPECT_TRUE(ReturnsSoon(
        [&] {
            TRegistryIniFile store(Ini, StorePath());
            read = ThrownMessage([&] { store.ReadInteger("Position", "Left", 0); });
            written = ThrownMessage([&] { store.WriteInteger("Position", "Left", 1); });
        },
        [&] { ::close(::open(path.constData(), O_WRONLY | O_NONBLOCK)); }));
    // The store refuses the FIFO by its type and fails the write; lstat shows that the FIFO itself
    // was left in place, not replaced.
    EXPECT_EQ(read,
              "The settings file " + StorePath() + " cannot be read: it is not a regular file");
    EXPECT_EQ(written, "Failed to set data for 'Left'");
    struct stat st {};
    ASSERT_EQ(::lstat(path.constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(RegistryIniFileTest, ALinkToTheFileIsFollowedAndKept) {
    Dir.mkdir("real");
    const QString real = QString::fromStdString(Dir / "real/settings.reg");
    test::WriteBytes(real, DataFile("export.reg"));
    // The store path becomes a symbolic link to a file in another directory.
    ASSERT_TRUE(QFile::link(real, StorePath()));
    {
        TRegistryIniFile store(Ini, StorePath());
        EXPECT_EQ(store.ReadInteger("Position", "Left", 0), 120);
        store.WriteInteger("Position", "Left", 90);
        store.UpdateFile();
    }
    // The save went through the link: the link remains, and its target holds Left as the text
    // "90", the type the value already had.
    EXPECT_TRUE(QFileInfo(StorePath()).isSymLink());
    EXPECT_TRUE(test::ReadBytes(real).contains(Utf16Reg("\"Left\"=\"90\"").mid(2)));
}

// A lock that is not a file can never be taken: the store gives up at once
// instead of waiting for it.
TEST_F(RegistryIniFileTest, ALockThatIsNotAFileFailsWithoutWaiting) {
    const QByteArray lock = QFile::encodeName(StorePath() + ".lock");
    const struct {
        const char* Name;
        std::function<bool()> Make;
    } locks[] = {
        {.Name = "a folder", .Make = [&] { return ::mkdir(lock.constData(), 0700) == 0; }},
        {.Name = "a pipe", .Make = [&] { return ::mkfifo(lock.constData(), 0600) == 0; }},
        {.Name = "a dangling link",
         .Make = [&] { return ::symlink("nowhere", lock.constData()) == 0; }},
    };
    const QByteArray original = DataFile("export.reg");
    for (const auto& l : locks) {
        SCOPED_TRACE(l.Name);
        // Each case starts from the fixture with nothing at the lock path; rmdir and unlink each
        // remove whichever kind is left, and fail harmlessly on the other.
        Install(original);
        ::rmdir(lock.constData());
        ::unlink(lock.constData());
        ASSERT_TRUE(l.Make());
        // The wait is longer than ReturnsSoon allows, so the test passes only if the store gives
        // up at once.
        StoreIo().LockWaitMs = 30000;
        QString failure;
        int left = 0;
        // For the pipe, opening it for writing releases an open blocked on it.
        EXPECT_TRUE(ReturnsSoon(
            [&] {
                TRegistryIniFile store(Ini, StorePath());
                left = store.ReadInteger("Position", "Left", 0);
                failure = ThrownMessage([&] { store.WriteInteger("Position", "Left", 1); });
            },
            [&] { ::close(::open(lock.constData(), O_WRONLY | O_NONBLOCK)); }));
        // Reads work regardless of the lock, and the file stays as it was.
        EXPECT_EQ(left, 120);
        EXPECT_EQ(failure, "Failed to set data for 'Left'");
        EXPECT_EQ(Stored(), original);
    }
}

TEST(RegistryIniFilePath, DefaultsToTheUsersConfigDirectory) {
    // The variable is saved, pointed elsewhere and restored afterwards; isNull tells an unset
    // variable from an empty one.
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/tamvolo-xdg-config");
    // The default path is tamvolo/registry.reg under that directory.
    EXPECT_EQ(TRegistryIniFile::DefaultStoreFilePath(),
              "/tmp/tamvolo-xdg-config/tamvolo/registry.reg");
    if (old.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", old);
}

} // namespace
} // namespace tamvolo
