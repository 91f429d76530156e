/*
 * Exercises TRegDocument, the reader and writer of registry editor export files. Most tests parse
 * a fixture or generated text, query or edit it through FindKey, FindValue, KeyExists, CreateKey
 * and SetValue, and then check Serialize. Entries nobody changed come back byte for byte from
 * their source text, while edited or regenerated ones are written from their data in the version 5
 * layout, UTF-16LE with CR LF. Contents reduces a document to its keys and values, so the
 * randomized round trips compare meaning rather than layout. Parse failures arrive as
 * TRegParseError, carrying the offending line and a reason.
 */
#include "GeneratedDocuments.h"
#include "RegFile.h"
#include "StoreTestUtil.h"

#include <gtest/gtest.h>
#include <random>

namespace tamvolo {
namespace {

using test::DataFile;

// Key levels are given as a list, root first; FindKey turns them into an index into Keys(), or a
// negative number when the key is absent.
const QStringList DemoKey{"HKEY_CURRENT_USER", "Software", "Demo"};

// Parse keeps each entry's source text, so a document with no edits serializes to exactly the
// bytes it was read from.
TEST(RegFile, UntouchedExportIsWrittenBackByteForByte) {
    const QByteArray original = DataFile("export.reg");
    EXPECT_EQ(TRegDocument::Parse(original).Serialize(), original);
}

// Writing every value again from its data alone must give regedit's own
// lines, continued hex lines included.
TEST(RegFile, RegeneratedValuesMatchTheRegistryEditorsLayout) {
    const QByteArray original = DataFile("export.reg");
    TRegDocument doc = TRegDocument::Parse(original);
    int values = 0;
    // Keys are walked by index rather than by reference because SetValue takes the key's index.
    for (std::size_t k = 0; k < doc.Keys().size(); ++k) {
        for (const TRegEntry& e : doc.Keys()[k].Entries) {
            if (!e.IsValue)
                continue;
            // The arguments come from a copy, not from the entry itself, because SetValue writes
            // to that same entry while its name, type and data are being passed in.
            const TRegValue copy = e.Value;
            doc.SetValue(int(k), copy.Name, copy.Type, copy.Data);
            ++values;
        }
    }
    // The fixture holds 24 values; checking the count keeps the test from passing on a parse that
    // found nothing to regenerate.
    EXPECT_EQ(values, 24);
    // SetValue clears the kept source text, so every value is now written from its data alone;
    // only then does equality with the original prove that the writer reproduces the editor's
    // layout and line wrapping.
    for (const TRegKey& key : doc.Keys())
        for (const TRegEntry& e : key.Entries)
            ASSERT_TRUE(!e.IsValue || e.Value.Source.isEmpty());
    EXPECT_EQ(doc.Serialize(), original);
}

TEST(RegFile, ParsesEveryKindOfValue) {
    const TRegDocument doc = TRegDocument::Parse(DataFile("export.reg"));
    const int key = doc.FindKey(DemoKey);
    ASSERT_GE(key, 0);
    struct TCase {
        const char* Name;
        quint32 Type;
        QByteArray Data;
    };
    // Text data is UTF-16 with a terminating zero, as TextData builds it, so the multi-string ends
    // in two terminators: one from TextData and one closing the list. Numbers are stored
    // little-endian: Count's bytes 2a 00 00 00 are 42. ShortDword keeps only the two bytes its
    // line gives, and the value of type 6 keeps that bare number.
    const TCase cases[] = {
        {"", REG_SZ, TRegDocument::TextData("Default text")},
        {"quote", REG_SZ, TRegDocument::TextData("say \"hi\" in C:\\dir")},
        {"Count", REG_DWORD, QByteArray("\x2a\0\0\0", 4)},
        {"Negative", REG_DWORD, QByteArray("\x88\xff\xff\xff", 4)},
        {"Path", REG_EXPAND_SZ, TRegDocument::TextData("%USERPROFILE%\\Documents\\Tamvolo")},
        {"List", REG_MULTI_SZ,
         TRegDocument::TextData(QString("first") + QChar(0) + "second") + QByteArray(2, 0)},
        {"Big", REG_QWORD, QByteArray("\1\0\0\0\0\0\0\0", 8)},
        {"ShortDword", REG_DWORD, QByteArray("\7\1", 2)},
        {"Nothing", REG_NONE, QByteArray()},
        {"EmptyBinary", REG_BINARY, QByteArray()},
        {"Link", 6, QByteArray("x\0", 2)},
        {"Empty", REG_SZ, QByteArray(2, 0)},
    };
    for (const TCase& c : cases) {
        const TRegValue* v = doc.FindValue(key, c.Name);
        ASSERT_NE(v, nullptr) << c.Name;
        EXPECT_EQ(v->Type, c.Type) << c.Name;
        // Comparing hex strings makes a failing case print readable bytes instead of raw binary.
        EXPECT_EQ(v->Data.toHex(), c.Data.toHex()) << c.Name;
    }
    // Settings spans continued hex lines in the fixture; its size and two sampled bytes show that
    // the continuation lines were joined in order, up to the last byte.
    const TRegValue* settings = doc.FindValue(key, "Settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->Data.size(), 48);
    EXPECT_EQ(quint8(settings->Data[20]), 0x28);
    EXPECT_EQ(quint8(settings->Data[47]), 0x00);
}

TEST(RegFile, NamesMatchIgnoringCaseAndNewKeysKeepExistingSpelling) {
    TRegDocument doc = TRegDocument::Parse(DataFile("export.reg"));
    // Every level matches regardless of case.
    EXPECT_GE(doc.FindKey({"hkey_current_user", "SOFTWARE", "demo"}), 0);
    // KeyExists compares whole levels: tamvolo matches, but the shorter tam does not.
    EXPECT_TRUE(doc.KeyExists({"HKEY_CURRENT_USER", "opt", "TAMVOLO"}));
    EXPECT_FALSE(doc.KeyExists({"HKEY_CURRENT_USER", "opt", "tam"}));

    // Levels that already exist take their spelling from the file, so OPT and TAMVOLO come out as
    // opt and tamvolo.
    const int key =
        doc.CreateKey({"HKEY_CURRENT_USER", "OPT", "TAMVOLO", "bin", "tamvolo.ini", "Font"});
    EXPECT_EQ(doc.Keys()[std::size_t(key)].Path,
              "HKEY_CURRENT_USER\\opt\\tamvolo\\bin\\tamvolo.ini\\Font");
    // Placed with its relatives, after the last key of the same store.
    EXPECT_EQ(std::size_t(key), doc.Keys().size() - 1);
    // The new key goes right after the last key under Software\Demo, at index 2, instead of at the
    // end of the file; software takes the file's spelling.
    const int other = doc.CreateKey({"HKEY_CURRENT_USER", "software", "Demo", "Added"});
    EXPECT_EQ(doc.Keys()[std::size_t(other)].Path, "HKEY_CURRENT_USER\\Software\\Demo\\Added");
    EXPECT_EQ(other, 2); // after Demo and Demo\Sub, before HKEY_LOCAL_MACHINE
}

TEST(RegFile, DeletionsAreApplied) {
    // utf8.reg holds a deleted value, a deleted key and the Font key split over two blocks, which
    // Parse merges into one key.
    const TRegDocument doc = TRegDocument::Parse(DataFile("utf8.reg"));
    const int font = doc.FindKey({"HKEY_CURRENT_USER", "opt", "tamvolo", "tamvolo.ini", "Font"});
    ASSERT_GE(font, 0);
    EXPECT_EQ(doc.FindValue(font, "Gone"), nullptr);
    EXPECT_NE(doc.FindValue(font, "Bold"), nullptr); // the second block of the same key merged
    EXPECT_FALSE(doc.KeyExists({"HKEY_CURRENT_USER", "opt", "tamvolo", "tamvolo.ini", "Old"}));
    EXPECT_EQ(doc.Keys().size(), 1u);
}

TEST(RegFile, OldExportsBecomeVersionFiveWithWideExpandableText) {
    // An old REGEDIT4 export: its narrow text becomes UTF-16 data on reading, and Serialize emits
    // the version 5 header.
    const TRegDocument doc = TRegDocument::Parse(DataFile("regedit4.reg"));
    const int key = doc.FindKey({"HKEY_CURRENT_USER", "Software", "Old"});
    ASSERT_GE(key, 0);
    EXPECT_EQ(doc.FindValue(key, "Name")->Data, TRegDocument::TextData(QString::fromUtf8("Café")));
    EXPECT_EQ(doc.FindValue(key, "Path")->Data, TRegDocument::TextData("%TEMP%\\x"));
    const QByteArray out = doc.Serialize();
    EXPECT_TRUE(out.startsWith(test::Utf16Reg("Windows Registry Editor Version 5.00\r\n\r\n[")));
    // mid(2) strips the byte order mark so the fragment can be found inside the file; the
    // expandable string is written as hex(2) of its UTF-16 bytes.
    EXPECT_TRUE(out.contains(test::Utf16Reg("\"Path\"=hex(2):25,00,54,00").mid(2)));
    // Reading the written file back gives the same data, so nothing is lost in the conversion for
    // this value.
    const TRegDocument again = TRegDocument::Parse(out);
    EXPECT_EQ(again.FindValue(key, "Path")->Data, TRegDocument::TextData("%TEMP%\\x"));
}

TEST(RegFile, MalformedLinesAreReportedWithTheirNumber) {
    const std::string header = "Windows Registry Editor Version 5.00\r\n";
    const std::string keyA = header + "[HKEY_CURRENT_USER\\A]\r\n";
    struct TCase {
        const char* Name;
        std::string Text;
        int Line; // 0: no error
    };
    const TCase cases[] = {
        {.Name = "empty: no error", .Text = "", .Line = 0},
        {.Name = "blank lines only: no error", .Text = "\r\n\r\n", .Line = 0},
        {.Name = "no header line", .Text = "Hello\r\n", .Line = 1},
        {.Name = "a value before any key", .Text = header + "\"A\"=\"1\"\r\n", .Line = 2},
        {.Name = "a key without its closing bracket",
         .Text = header + "\r\n[HKEY_CURRENT_USER\\A\r\n",
         .Line = 3},
        {.Name = "a key outside the roots", .Text = header + "[Software\\A]\r\n", .Line = 2},
        {.Name = "an empty level in a key",
         .Text = header + "[HKEY_CURRENT_USER\\\\A]\r\n",
         .Line = 2},
        {.Name = "a string left open", .Text = keyA + "\"B\"=\"open\r\n", .Line = 3},
        {.Name = "text after a string", .Text = keyA + "\"B\"=\"x\" y\r\n", .Line = 3},
        {.Name = "no equals sign", .Text = keyA + "\"B\"dword:1\r\n", .Line = 3},
        {.Name = "a name without quotes", .Text = keyA + "B=dword:1\r\n", .Line = 3},
        {.Name = "a dword of nine digits", .Text = keyA + "\"B\"=dword:123456789\r\n", .Line = 3},
        {.Name = "a dword that is not hex", .Text = keyA + "\"B\"=dword:zz\r\n", .Line = 3},
        {.Name = "a byte that is not hex", .Text = keyA + "\"B\"=hex:01,xy\r\n", .Line = 3},
        {.Name = "an empty byte", .Text = keyA + "\"B\"=hex:01,,02\r\n", .Line = 3},
        {.Name = "a type that is not hex", .Text = keyA + "\"B\"=hex(zz):01\r\n", .Line = 3},
        {.Name = "a continuation at the end of the file",
         .Text = keyA + "\"B\"=hex:01,\\\r\n",
         .Line = 3},
        {.Name = "an unknown type", .Text = keyA + "\"B\"=str:x\r\n", .Line = 3},
        {.Name = "a bad byte on a continued line",
         .Text = keyA + "\"B\"=hex:01,\\\r\n  02,\\\r\n  0g\r\n",
         .Line = 3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case is encoded the way the editor writes files, so only the text varies between
        // cases.
        const QByteArray bytes = test::Utf16Reg(QString::fromStdString(c.Text));
        try {
            TRegDocument::Parse(bytes);
            // Reaching this point means nothing was thrown, which only the cases marked 0 allow.
            EXPECT_EQ(c.Line, 0) << c.Text;
        } catch (const TRegParseError& e) {
            // Only the line is checked; the reason is printed to explain a mismatch.
            EXPECT_EQ(e.Line, c.Line) << c.Text << " " << e.Reason.toStdString();
        }
    }
}

TEST(RegFile, AcceptsEncodingsAndLineEndsOtherToolsWrite) {
    // LF-only text with non-ASCII characters, so each encoding differs in its bytes.
    const QString text = QString::fromUtf8("Windows Registry Editor Version 5.00\n\n"
                                           "[HKEY_CURRENT_USER\\A]\n\"N\"=\"é ✓\"\n");
    QStringEncoder be(QStringEncoder::Utf16BE);
    QStringEncoder le(QStringEncoder::Utf16LE);
    const struct {
        const char* Name;
        QByteArray Bytes;
    } inputs[] = {
        {.Name = "UTF-8", .Bytes = text.toUtf8()},
        {.Name = "UTF-8 with a byte order mark", .Bytes = "\xEF\xBB\xBF" + text.toUtf8()},
        {.Name = "UTF-16LE without a byte order mark", .Bytes = QByteArray(le(text))},
        {.Name = "UTF-16BE with a byte order mark", .Bytes = "\xFE\xFF" + QByteArray(be(text))},
        {.Name = "UTF-16LE, CR LF", .Bytes = test::Utf16Reg(QString(text).replace("\n", "\r\n"))},
    };
    // Whatever the input encoding or line ending, the value decodes the same, and Serialize
    // produces the one form: UTF-16LE with a byte order mark, CR LF, and a blank line after each
    // key.
    for (const auto& in : inputs) {
        SCOPED_TRACE(in.Name);
        const TRegDocument doc = TRegDocument::Parse(in.Bytes);
        const int key = doc.FindKey({"HKEY_CURRENT_USER", "A"});
        ASSERT_GE(key, 0);
        EXPECT_EQ(doc.FindValue(key, "N")->Data, TRegDocument::TextData(QString::fromUtf8("é ✓")));
        EXPECT_EQ(doc.Serialize(), test::Utf16Reg(QString::fromUtf8(
                                       "Windows Registry Editor Version 5.00\r\n\r\n"
                                       "[HKEY_CURRENT_USER\\A]\r\n\"N\"=\"é ✓\"\r\n\r\n")));
    }
}

// What a document holds for its reader: keys in order and spelling, and
// each key's values with names, types and data.
std::string Contents(const TRegDocument& doc) {
    // Keeps only the meaning: keys in order with their spelling, and for each value its name as
    // UTF-8 hex, its type and its data. Hex keeps line breaks and quotes in names from blurring
    // the listing, and entries that are not values are left out.
    std::string out;
    for (const TRegKey& key : doc.Keys()) {
        out += "[" + key.Path.toStdString() + "]\n";
        for (const TRegEntry& e : key.Entries)
            if (e.IsValue)
                out += "  " + QByteArray(e.Value.Name.toUtf8()).toHex().toStdString() + " " +
                       std::to_string(e.Value.Type) + " " + e.Value.Data.toHex().toStdString() +
                       "\n";
    }
    return out;
}

TEST(RegFile, EveryDocumentIsReadBackAsItWasWritten) {
    // A fixed seed makes the 60 generated documents the same in every run, so a failing round can
    // be reproduced by its number.
    test::TNameMaker make(20261217);
    for (int round = 0; round < 60; ++round) {
        const TRegDocument doc = test::MakeDocument(make);
        const QByteArray bytes = doc.Serialize();
        // A parse error becomes a failure naming the round instead of ending the test, so the
        // later rounds still run.
        try {
            EXPECT_EQ(Contents(TRegDocument::Parse(bytes)), Contents(doc)) << "round " << round;
        } catch (const TRegParseError& e) {
            ADD_FAILURE() << "round " << round << ": line " << e.Line << ": "
                          << e.Reason.toStdString();
        }
    }
}

// Files as other programs write them, with every escape the reader knows in
// names and texts, read, written and read again.
TEST(RegFile, EveryFileTheReaderAcceptsIsWrittenSoThatItReadsTheSame) {
    test::TNameMaker make(4711);
    // Escapes the reader accepts, including the undefined \q, along with a non-ASCII letter, a raw
    // tab, and raw ; and = characters.
    const QString escapes[] = {"\\n", "\\r", "\\\\", "\\\"", "\\t", "\\q", "é", "\t", ";", "="};
    // Builds a quoted string of the given number of pieces, each either a random escape or a plain
    // letter chosen by its position.
    auto quoted = [&](int parts) {
        QString out = "\"";
        for (int i = 0; i < parts; ++i)
            out += make.Pick(0, 1) ? escapes[make.Pick(0, 9)] : QString(QChar(u'a' + i));
        return out + "\"";
    };
    for (int round = 0; round < 80; ++round) {
        // Odd rounds use the REGEDIT4 header, and even rounds the version 5 header with no blank
        // line after it.
        QString text = round % 2 ? "REGEDIT4\r\n\r\n" : "Windows Registry Editor Version 5.00\r\n";
        for (int k = 0; k < 4; ++k) {
            // Only four key names are drawn, so the same key often appears in several blocks that
            // Parse must merge.
            text += QString("[HKEY_CURRENT_USER\\Software\\K%1]\r\n").arg(make.Pick(0, 3));
            for (int v = make.Pick(0, 5); v > 0; --v) {
                // Some names are @, the default value; a value is either a quoted string or hex(2)
                // data that contains the byte 0a.
                text += make.Pick(0, 4) ? quoted(make.Pick(0, 5)) : QString("@");
                text += make.Pick(0, 1) ? "=" + quoted(make.Pick(0, 5))
                                        : QString("=hex(2):41,00,0a,00,00,00");
                text += "\r\n";
            }
        }
        // The generated text itself must parse; only the reread of Serialize's output is caught
        // and reported together with the input.
        const TRegDocument doc = TRegDocument::Parse(test::Utf16Reg(text));
        try {
            EXPECT_EQ(Contents(TRegDocument::Parse(doc.Serialize())), Contents(doc))
                << text.toStdString();
        } catch (const TRegParseError& e) {
            ADD_FAILURE() << text.toStdString() << "line " << e.Line << ": "
                          << e.Reason.toStdString();
        }
    }
}

TEST(RegFile, ANameWithALineBreakIsWrittenEscaped) {
    // A REGEDIT4 value name with \n and \r escapes; once read, the name holds real control
    // characters.
    const TRegDocument doc = TRegDocument::Parse(
        "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n\"two\\nlines\\r\"=\"x\"\r\n");
    const QByteArray out = doc.Serialize();
    // Serialize must escape them again, or the name would split across lines; the reread finds the
    // name in key 0, the only key.
    EXPECT_TRUE(out.contains(test::Utf16Reg("\"two\\nlines\\r\"=\"x\"\r\n").mid(2)));
    const TRegDocument again = TRegDocument::Parse(out);
    EXPECT_NE(again.FindValue(0, "two\nlines\r"), nullptr);
}

TEST(RegFile, DeletingAKeyTakesOnlyTheKeysBelowIt) {
    // Deleting A, spelt here in lower case, removes A, A\B and a\b\C with its values, but not the
    // siblings A B, AB and A!, whose names merely start with A. In the second AB block, "W"=-
    // deletes the w written just before it, because value names also match without regard to case.
    const TRegDocument doc = TRegDocument::Parse(test::Utf16Reg(
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\A]\r\n[HKEY_CURRENT_USER\\A B]\r\n[HKEY_CURRENT_USER\\A\\B]\r\n"
        "[HKEY_CURRENT_USER\\AB]\r\n[HKEY_CURRENT_USER\\A!]\r\n[HKEY_CURRENT_USER\\a\\b\\C]\r\n"
        "\"v\"=\"1\"\r\n\"V\"=-\r\n\"v\"=\"2\"\r\n"
        "[-hkey_current_user\\a]\r\n\"gone\"=\"x\"\r\n"
        "[HKEY_CURRENT_USER\\AB]\r\n\"w\"=\"3\"\r\n\"x\"=\"4\"\r\n\"W\"=-\r\n"));
    std::vector<std::string> paths;
    for (const TRegKey& k : doc.Keys())
        paths.push_back(k.Path.toStdString());
    EXPECT_EQ(paths, (std::vector<std::string>{"HKEY_CURRENT_USER\\A B", "HKEY_CURRENT_USER\\AB",
                                               "HKEY_CURRENT_USER\\A!"}));
    // Index 1 shows that the two AB blocks became one key.
    const int ab = doc.FindKey({"HKEY_CURRENT_USER", "ab"});
    ASSERT_EQ(ab, 1);
    EXPECT_EQ(doc.FindValue(ab, "w"), nullptr);
    EXPECT_NE(doc.FindValue(ab, "X"), nullptr);
    EXPECT_FALSE(doc.KeyExists({"HKEY_CURRENT_USER", "A"}));
}

} // namespace
} // namespace tamvolo
