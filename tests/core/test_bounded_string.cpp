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
    EXPECT_EQ(B(std::string(300, 'a')).Length(), 255);
    EXPECT_EQ(B("abc").View(), "abc");
    EXPECT_TRUE(B("").Empty());
    static_assert(sizeof(TBoundedString) == 256, "a fixed-size value: length and 255 bytes");
}

TEST(BoundedString, SubStrPosFindsTheFirstOccurrence) {
    struct Case {
        const char* searched;
        const char* sought;
        int pos;
        int posIC;
    } cases[] = {
        {"abcabc", "c", 3, 3}, {"abcabc", "BC", 0, 2}, {"abcabc", "abcabc", 1, 1},
        {"abc", "abcd", 0, 0}, {"", "a", 0, 0},        {"abc", "", 0, 0},
        {"aab", "ab", 2, 2},   {"xyz", "q", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.searched) + " / " + c.sought);
        EXPECT_EQ(SubStrPos(B(c.searched), B(c.sought)), c.pos);
        EXPECT_EQ(SubStrPosIC(B(c.searched), B(c.sought)), c.posIC);
    }
}

TEST(BoundedString, StrUpCaseRaisesOnlyAsciiLetters) {
    TBoundedString s = B("a1b_z{`");
    StrUpCase(s);
    EXPECT_EQ(s.View(), "A1B_Z{`");
    std::string high;
    for (int c = 128; c < 256; ++c)
        high.push_back(char(c));
    TBoundedString h = B(high);
    StrUpCase(h);
    EXPECT_EQ(h.View(), high);
}

TEST(BoundedString, SubStrPosICLeavesTheCallersStringsAlone) {
    const TBoundedString a = B("abc");
    const TBoundedString b = B("bc");
    EXPECT_EQ(SubStrPosIC(a, b), 2);
    EXPECT_EQ(a.View(), "abc");
    EXPECT_EQ(b.View(), "bc");
}

TEST(PrefixTest, Cases) {
    struct Case {
        std::string name, prefix;
        bool exact, ignoringCase;
    } cases[] = {
        {"Report.txt", "", true, true},
        {"", "", true, true},
        {"Report.txt", "Rep", true, true},
        {"Report.txt", "rep", false, true},
        {"Report.txt", "port", false, false},
        {"Report.txt", "Report.txt", true, true},
        {"Report.txt", "Report.txtx", false, false},
        {"*.txt", "*.txt", true, true},
        {"a.txt", "*.txt", false, false},
        {" lead", " ", true, true},
        {"lead", " ", false, false},
        // Only ASCII letters fold: a capital E with acute (UTF-8 and Latin-1) against small.
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9", false, false},
        {"\xC9t\xE9", "\xE9", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " / " + c.prefix);
        EXPECT_EQ(PrefixMatches(c.name, c.prefix, false), c.exact);
        EXPECT_EQ(PrefixMatches(c.name, c.prefix, true), c.ignoringCase);
    }
}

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
    const std::string names[] = {
        "",      "a",  "A",  "ab",       "Ab",       "aB",       "abc",      "b",
        "[",     "{",  "@",  "`",        "\xC3\xA9", "\xC3\x89", "\xE9",     "a\xE9",
        "A\xC9", k254, k255, k255 + "z", k255 + "Z", "K" + k254, k254 + "Z",
    };
    for (const std::string& name : names) {
        for (const std::string& prefix : names) {
            for (const bool ic : {false, true}) {
                SCOPED_TRACE(name.substr(0, 8) + "|" + std::to_string(name.size()) + " / " +
                             prefix.substr(0, 8) + "|" + std::to_string(prefix.size()) +
                             (ic ? " ic" : ""));
                const bool bounded = prefix.empty() || (ic ? SubStrPosIC(B(name), B(prefix))
                                                           : SubStrPos(B(name), B(prefix))) == 1;
                EXPECT_EQ(PrefixMatches(name, prefix, ic), bounded);
            }
        }
    }
}
