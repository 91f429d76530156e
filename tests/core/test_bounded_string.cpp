/*
 * Checks the fixed-size bounded string and the prefix test measured against it. TBoundedString
 * keeps at most the first 255 bytes. SubStrPos and SubStrPosIC give the 1-based position of the
 * first match, or 0 for none, and the IC form folds only ASCII letters. PrefixMatches must answer
 * as those searches do when they find the prefix at position 1, and an empty prefix always
 * matches.
 */
#include "BoundedString.h"
#include "PrefixTest.h"

#include <gtest/gtest.h>
#include <string>

using namespace tamvolo;

namespace {
TBoundedString B(const std::string& s) {
    return TBoundedString(s);
}
} // namespace

TEST(BoundedString, KeepsTheFirst255BytesOnly) {
    // 300 bytes come back as 255.
    EXPECT_EQ(B(std::string(300, 'a')).Length(), 255);
    EXPECT_EQ(B("abc").View(), "abc");
    EXPECT_TRUE(B("").Empty());
    static_assert(sizeof(TBoundedString) == 256, "a fixed-size value: length and 255 bytes");
}

TEST(BoundedString, SubStrPosFindsTheFirstOccurrence) {
    // Positions count from 1 and 0 means none. "c" is found at 3, "BC" only case-blind at 2, and
    // "ab" in "aab" at 2. An empty string on either side, or a sought string longer than the
    // searched one, gives 0.
    struct Case {
        const char* searched;
        const char* sought;
        int pos;
        int posIC;
    } cases[] = {
        {.searched = "abcabc", .sought = "c", .pos = 3, .posIC = 3},
        {.searched = "abcabc", .sought = "BC", .pos = 0, .posIC = 2},
        {.searched = "abcabc", .sought = "abcabc", .pos = 1, .posIC = 1},
        {.searched = "abc", .sought = "abcd", .pos = 0, .posIC = 0},
        {.searched = "", .sought = "a", .pos = 0, .posIC = 0},
        {.searched = "abc", .sought = "", .pos = 0, .posIC = 0},
        {.searched = "aab", .sought = "ab", .pos = 2, .posIC = 2},
        {.searched = "xyz", .sought = "q", .pos = 0, .posIC = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.searched) + " / " + c.sought);
        EXPECT_EQ(SubStrPos(B(c.searched), B(c.sought)), c.pos);
        EXPECT_EQ(SubStrPosIC(B(c.searched), B(c.sought)), c.posIC);
    }
}

TEST(BoundedString, StrUpCaseRaisesOnlyAsciiLetters) {
    // The characters just beside the letter ranges, '`' before 'a' and '{' after 'z', stay as they
    // are, as do '_' and digits.
    TBoundedString s = B("a1b_z{`");
    StrUpCase(s);
    EXPECT_EQ(s.View(), "A1B_Z{`");
    // Every byte from 128 to 255 must come back unchanged.
    std::string high;
    for (int c = 128; c < 256; ++c)
        high.push_back(char(c));
    TBoundedString h = B(high);
    StrUpCase(h);
    EXPECT_EQ(h.View(), high);
}

// The case-blind search works on copies, so its const arguments keep their lower-case letters.
TEST(BoundedString, SubStrPosICLeavesTheCallersStringsAlone) {
    const TBoundedString a = B("abc");
    const TBoundedString b = B("bc");
    EXPECT_EQ(SubStrPosIC(a, b), 2);
    EXPECT_EQ(a.View(), "abc");
    EXPECT_EQ(b.View(), "bc");
}

TEST(PrefixTest, Cases) {
    struct Case {
        // An empty prefix matches any name, '*' is an ordinary byte, and a prefix longer than the
        // name fails. A case-blind match holds only where the bytes differ in ASCII letters alone.
        std::string name, prefix;
        bool exact, ignoringCase;
    } cases[] = {
        {.name = "Report.txt", .prefix = "", .exact = true, .ignoringCase = true},
        {.name = "", .prefix = "", .exact = true, .ignoringCase = true},
        {.name = "Report.txt", .prefix = "Rep", .exact = true, .ignoringCase = true},
        {.name = "Report.txt", .prefix = "rep", .exact = false, .ignoringCase = true},
        {.name = "Report.txt", .prefix = "port", .exact = false, .ignoringCase = false},
        {.name = "Report.txt", .prefix = "Report.txt", .exact = true, .ignoringCase = true},
        {.name = "Report.txt", .prefix = "Report.txtx", .exact = false, .ignoringCase = false},
        {.name = "*.txt", .prefix = "*.txt", .exact = true, .ignoringCase = true},
        {.name = "a.txt", .prefix = "*.txt", .exact = false, .ignoringCase = false},
        {.name = " lead", .prefix = " ", .exact = true, .ignoringCase = true},
        {.name = "lead", .prefix = " ", .exact = false, .ignoringCase = false},
        // Only ASCII letters fold: a capital E with acute (UTF-8 and Latin-1) against small.
        {.name = "\xC3\x89t\xC3\xA9", .prefix = "\xC3\xA9", .exact = false, .ignoringCase = false},
        {.name = "\xC9t\xE9", .prefix = "\xE9", .exact = false, .ignoringCase = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " / " + c.prefix);
        EXPECT_EQ(PrefixMatches(c.name, c.prefix, false), c.exact);
        EXPECT_EQ(PrefixMatches(c.name, c.prefix, true), c.ignoringCase);
    }
}

// Only the first 255 bytes of the prefix count, as in a bounded string. With zzz dropped, 255 k's
// match any name that starts with them, while 254 k's are one short.
TEST(PrefixTest, APrefixOver255BytesCountsByItsFirst255) {
    const std::string first255(255, 'k');
    const std::string prefix = first255 + "zzz";
    EXPECT_TRUE(PrefixMatches(first255, prefix, false));
    EXPECT_TRUE(PrefixMatches(first255 + "tail", prefix, false));
    EXPECT_FALSE(PrefixMatches(std::string(254, 'k'), prefix, false));
}

// The prefix test compares in place; it must answer as the bounded strings'
// search at position 1 does, over every pairing of a set of awkward names.
TEST(PrefixTest, AgreesWithTheBoundedSearchAtPositionOne) {
    const std::string k254(254, 'k'), k255(255, 'k');
    // Names on the 254-byte and 255-byte edge, the bytes beside the ASCII letters, and accented
    // letters in UTF-8 and Latin-1; each is paired with every other.
    const std::string names[] = {
        "",      "a",  "A",  "ab",       "Ab",       "aB",       "abc",      "b",
        "[",     "{",  "@",  "`",        "\xC3\xA9", "\xC3\x89", "\xE9",     "a\xE9",
        "A\xC9", k254, k255, k255 + "z", k255 + "Z", "K" + k254, k254 + "Z",
    };
    for (const std::string& name : names) {
        for (const std::string& prefix : names) {
            for (const bool ic : {false, true}) {
                // Traces show the first 8 bytes and the length, as the full names run to 256
                // bytes.
                SCOPED_TRACE(name.substr(0, 8) + "|" + std::to_string(name.size()) + " / " +
                             prefix.substr(0, 8) + "|" + std::to_string(prefix.size()) +
                             (ic ? " ic" : ""));
                // The empty prefix is handled apart, since the searches give 0 for an empty sought
                // string.
                const bool bounded = prefix.empty() || (ic ? SubStrPosIC(B(name), B(prefix))
                                                           : SubStrPos(B(name), B(prefix))) == 1;
                EXPECT_EQ(PrefixMatches(name, prefix, ic), bounded);
            }
        }
    }
}
