#include "FileRoutines.h"
#include "TempDir.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <strings.h>

using namespace tamvolo;
using tamvolo::test::TempDir;

namespace {

// Swaps the rename's system calls for the test's own, and puts them back.
class ScopedSyscalls {
public:
    explicit ScopedSyscalls(const TRenameSyscalls& calls) { RenameSyscalls() = calls; }
    ~ScopedSyscalls() { RenameSyscalls() = SystemRenameSyscalls(); }
};

int Einval(int, const char*, int, const char*, unsigned) {
    errno = EINVAL;
    return -1;
}
int Eperm(int, const char*, int, const char*, int) {
    errno = EPERM;
    return -1;
}
// Refuses to drop the old name only.
int UnlinkOldRefused(int fd, const char* p, int flags) {
    const std::string path = p;
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, "/old") == 0) {
        errno = EROFS;
        return -1;
    }
    return ::unlinkat(fd, p, flags);
}
int UnlinkOnly(int fd, const char* p, int flags) {
    return ::unlinkat(fd, p, flags);
}

// A file system that ignores letter case, as vfat does: a target that spells
// an existing name in other case counts as taken.
int CaseBlindRename(int ofd, const char* op, int nfd, const char* np, unsigned flags) {
    if (::strcasecmp(op, np) == 0 && std::strcmp(op, np) != 0) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat2(ofd, op, nfd, np, flags);
}

} // namespace

TEST(FileExists, TellsFilesFromDirectoriesAndMissingNames) {
    TempDir dir;
    dir.write("file");
    dir.mkdir("sub");
    ASSERT_EQ(::symlink("sub", (dir / "link-to-dir").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (dir / "dangling").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    struct Case {
        const char* name;
        bool exists;
    } cases[] = {{"file", true},        {"sub", false},     {"missing", false},
                 {"link-to-dir", true}, {"dangling", true}, {"pipe", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileExists(dir / c.name), c.exists);
    }
    EXPECT_FALSE(FileExists(""));
}

TEST(RenameFile, RenamesAndNeverReplaces) {
    TempDir dir;
    dir.write("a", "A");
    dir.write("taken", "T");
    EXPECT_FALSE(RenameFile(dir / "a", dir / "taken"));
    EXPECT_EQ(dir.read("taken"), "T");
    EXPECT_EQ(dir.read("a"), "A");
    EXPECT_TRUE(RenameFile(dir / "a", dir / "b"));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"b", "taken"}));
    EXPECT_EQ(dir.read("b"), "A");
    EXPECT_FALSE(RenameFile(dir / "missing", dir / "c"));
    EXPECT_FALSE(RenameFile(dir / "b", ""));
}

TEST(RenameFile, ToItsOwnNameSucceedsAndChangesNothing) {
    TempDir dir;
    dir.write("same", "S");
    test::ScopedChdir here(dir.path());
    EXPECT_TRUE(RenameFile(dir / "same", "same"));
    EXPECT_TRUE(RenameFile("same", dir / "same"));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"same"});
    EXPECT_EQ(dir.read("same"), "S");
}

TEST(RenameFile, CaseOnlyRenameOnACaseBlindFileSystem) {
    TempDir dir;
    dir.write("a.txt", "A");
    ScopedSyscalls calls({CaseBlindRename, ::linkat, ::unlinkat});
    EXPECT_TRUE(RenameFile(dir / "a.txt", dir / "A.TXT"));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"A.TXT"});
    EXPECT_EQ(dir.read("A.TXT"), "A");
}

TEST(RenameFile, CaseOnlyRenameOntoAnotherFileFailsAndPutsTheFileBack) {
    // On a case-sensitive disk A.TXT may be another file: the second step fails
    // and the first is undone.
    TempDir dir;
    dir.write("a.txt", "small");
    dir.write("A.TXT", "capital");
    EXPECT_FALSE(RenameFile(dir / "a.txt", dir / "A.TXT"));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"A.TXT", "a.txt"}));
    EXPECT_EQ(dir.read("a.txt"), "small");
    EXPECT_EQ(dir.read("A.TXT"), "capital");
}

TEST(RenameFile, WithoutNoReplaceFallsBackToLinkAndUnlink) {
    TempDir dir;
    dir.write("old", "O");
    dir.write("taken", "T");
    ScopedSyscalls calls({Einval, ::linkat, UnlinkOnly});
    EXPECT_TRUE(RenameFile(dir / "old", dir / "new"));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"new", "taken"}));
    EXPECT_FALSE(RenameFile(dir / "new", dir / "taken"));
    EXPECT_EQ(dir.read("taken"), "T");
    EXPECT_EQ(dir.read("new"), "O");
}

TEST(RenameFile, FailsRatherThanRiskAnOverwriteWhenLinksAreRefused) {
    TempDir dir;
    dir.write("old", "O");
    {
        ScopedSyscalls calls({Einval, Eperm, ::unlinkat});
        EXPECT_FALSE(RenameFile(dir / "old", dir / "new"));
    }
    EXPECT_EQ(dir.names(), std::vector<std::string>{"old"});
    {
        // The link was made but the old name could not go: the link is taken back.
        ScopedSyscalls calls({Einval, ::linkat, UnlinkOldRefused});
        EXPECT_FALSE(RenameFile(dir / "old", dir / "new"));
    }
    EXPECT_EQ(dir.names(), std::vector<std::string>{"old"});
    EXPECT_EQ(dir.read("old"), "O");
}

TEST(CaseConversion, WholeNameMappedBadBytesKept) {
    struct Case {
        std::string name, lower, upper;
    } cases[] = {
        {"Rome_001.JPG", "rome_001.jpg", "ROME_001.JPG"},
        {"\xC3\x89t\xC3\xA9.Txt", "\xC3\xA9t\xC3\xA9.txt", "\xC3\x89T\xC3\x89.TXT"},
        // Latin-1 bytes are not UTF-8: kept, while the ASCII letters around them change.
        {"ab\xE9Z\xFF", "ab\xE9z\xFF", "AB\xE9Z\xFF"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AnsiLowerCaseFileName(c.name), c.lower);
        EXPECT_EQ(AnsiUpperCaseFileName(c.name), c.upper);
    }
}

TEST(DisplayFileName, EscapesBytesThatAreNotUtf8) {
    EXPECT_EQ(DisplayFileName("plain.txt"), QStringLiteral("plain.txt"));
    EXPECT_EQ(DisplayFileName("caf\xC3\xA9"), QStringLiteral("caf\u00e9"));
    EXPECT_EQ(DisplayFileName("caf\xE9.txt"), QStringLiteral("caf\\xe9.txt"));
    EXPECT_EQ(DisplayFileName("\xED\xA0\x80"), QStringLiteral("\\xed\\xa0\\x80"))
        << "an encoded surrogate is not valid UTF-8";
}
