/*
 * Tests the file routines: the existence check, a rename that never replaces a taken name,
 * case-only renames, case mapping of names, and how names are shown and checked as UTF-8. The
 * rename's system calls go through the global table `RenameSyscalls()`, which `ScopedSyscalls`
 * swaps for fakes. Some fakes stand in for file systems that refuse `RENAME_NOREPLACE`, refuse
 * links or can't move a name. Others act as another program saving a file between the rename's
 * steps. Those fakes read the globals `saver` and `intruderDir`, so each test sets them before
 * installing the fakes.
 */
#include "CaseBlindRename.h"
#include "FileRoutines.h"
#include "TempDir.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <strings.h>

using namespace tamvolo;
using tamvolo::test::CaseBlindRename;
using tamvolo::test::TempDir;

namespace {

// Swaps the rename's system calls for the test's own, and puts them back.
class ScopedSyscalls {
public:
    // The destructor restores `SystemRenameSyscalls()`, not the table that was in place before, so
    // two of these alive at once don't nest: the inner one's end already brings back the system
    // calls.
    explicit ScopedSyscalls(const TRenameSyscalls& calls) { RenameSyscalls() = calls; }
    ~ScopedSyscalls() { RenameSyscalls() = SystemRenameSyscalls(); }
};

// A file system without RENAME_NOREPLACE, as FUSE and NFS are.
int NoReplaceUnknown(int ofd, const char* op, int nfd, const char* np, unsigned flags) {
    // Refuses only a request carrying `RENAME_NOREPLACE`, with `EINVAL`, so `RenameFileAt` has to
    // fall back to a method of its own; every other rename passes through unchanged.
    if (flags & RENAME_NOREPLACE) {
        errno = EINVAL;
        return -1;
    }
    return ::renameat2(ofd, op, nfd, np, flags);
}
// A file system whose plain rename refuses to replace (fusefat 0.3).
int RenameRefusesToReplace(int ofd, const char* op, int nfd, const char* np, unsigned flags) {
    if (flags & RENAME_NOREPLACE) {
        errno = EINVAL;
        return -1;
    }
    // Whatever the caller asked for, `RENAME_NOREPLACE` is passed, so a plain rename onto a taken
    // name fails with `EEXIST` instead of replacing it.
    return ::renameat2(ofd, op, nfd, np, RENAME_NOREPLACE);
}
// Has the link call's signature (`int` flags) and is used in its place, so every hard link fails
// with `EPERM`.
int Eperm(int, const char*, int, const char*, int) {
    errno = EPERM;
    return -1;
}
// Moving the old name aside fails; everything else works.
int OldNameStuck(int ofd, const char* op, int nfd, const char* np, unsigned flags) {
    const std::string path = op;
    // Only a plain rename (flags 0) whose source path ends in "/old" fails; for example
    // "<dir>/old" matches, "<dir>/.tamvolo-…" doesn't, and a `RENAME_NOREPLACE` request still gets
    // `EINVAL` from `NoReplaceUnknown`.
    if (flags == 0 && path.size() >= 4 && path.compare(path.size() - 4, 4, "/old") == 0) {
        errno = EBUSY;
        return -1;
    }
    return NoReplaceUnknown(ofd, op, nfd, np, flags);
}
// Forwards to `unlinkat`.
int UnlinkOnly(int fd, const char* p, int flags) {
    return ::unlinkat(fd, p, flags);
}

} // namespace

// Expected: true for any entry that isn't a directory, including a FIFO, a dangling symlink and
// even a symlink to a directory; false for a directory, a missing name and the empty path.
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

// A taken target must leave both files with their contents; a missing source and an empty target
// both give false.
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

// The chdir lets the relative "same" and the absolute path name one entry, so each call is a
// rename onto itself: true, with the file untouched.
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
    // Only the rename is case-blind; link and unlink are the system's.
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
    // Both files keep their names and contents, and no temporary name is left behind.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"A.TXT", "a.txt"}));
    EXPECT_EQ(dir.read("a.txt"), "small");
    EXPECT_EQ(dir.read("A.TXT"), "capital");
}

// What a FUSE folder without RENAME_NOREPLACE offers, by the method it leaves.
TFolderCapabilities WithoutNoReplace(TRenameMethod method) {
    // `Placeholder` gets exclusive create only; `Link` gets hard links whose names share an inode
    // and no exclusive create; any other method, such as `Impossible`, gets none of these.
    TFolderCapabilities caps;
    caps.NoReplaceRename = false;
    caps.ExclusiveCreate = method == TRenameMethod::Placeholder;
    caps.HardLinks = caps.LinkedNamesShareInode = method == TRenameMethod::Link;
    return caps;
}

TEST(RenameFile, WithoutNoReplaceEachMethodRenamesAndNeverReplaces) {
    for (const TRenameMethod method : {TRenameMethod::Placeholder, TRenameMethod::Link}) {
        SCOPED_TRACE(method == TRenameMethod::Link ? "link, then unlink" : "placeholder");
        const TFolderCapabilities caps = WithoutNoReplace(method);
        ASSERT_EQ(RenameMethodFor(caps), method);
        TempDir dir;
        dir.write("old", "O");
        dir.write("taken", "T");
        // With `RENAME_NOREPLACE` refused, each pass exercises only the fallback chosen by `caps`.
        ScopedSyscalls calls({NoReplaceUnknown, ::linkat, UnlinkOnly});
        std::string leftAs;
        EXPECT_TRUE(RenameFileAt(AT_FDCWD, dir / "old", AT_FDCWD, dir / "new", caps, &leftAs));
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"new", "taken"}));
        EXPECT_FALSE(RenameFileAt(AT_FDCWD, dir / "new", AT_FDCWD, dir / "taken", caps, &leftAs));
        EXPECT_EQ(errno, EEXIST);
        EXPECT_EQ(dir.read("taken"), "T");
        EXPECT_EQ(dir.read("new"), "O");
        // A file gone before its turn leaves no placeholder or link behind.
        EXPECT_FALSE(RenameFileAt(AT_FDCWD, dir / "gone", AT_FDCWD, dir / "x", caps, &leftAs));
        EXPECT_EQ(errno, ENOENT);
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"new", "taken"}));
        // `leftAs` stays empty here: no call in this pass left the file under another name.
        EXPECT_EQ(leftAs, "");
    }
}

TEST(RenameFile, APlainRenameThatNeverReplacesIsUsedAsItIs) {
    TFolderCapabilities caps = WithoutNoReplace(TRenameMethod::Placeholder);
    // A rename that already refuses to replace outranks the placeholder, even though exclusive
    // create is still offered.
    caps.RenameNeverReplaces = true;
    ASSERT_EQ(RenameMethodFor(caps), TRenameMethod::Plain);
    TempDir dir;
    dir.write("old", "O");
    dir.write("taken", "T");
    ScopedSyscalls calls({RenameRefusesToReplace, ::linkat, ::unlinkat});
    std::string leftAs;
    EXPECT_TRUE(RenameFileAt(AT_FDCWD, dir / "old", AT_FDCWD, dir / "new", caps, &leftAs));
    EXPECT_FALSE(RenameFileAt(AT_FDCWD, dir / "new", AT_FDCWD, dir / "taken", caps, &leftAs));
    EXPECT_EQ(errno, EEXIST);
    // No placeholder was made: the rename onto it would have failed as well.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"new", "taken"}));
    EXPECT_EQ(dir.read("new"), "O");
    EXPECT_EQ(dir.read("taken"), "T");
    EXPECT_EQ(leftAs, "");
}

TEST(RenameFile, WithoutNoReplaceTheFolderChoosesThePlaceholder) {
    // Learnt from the folder when the rename refuses RENAME_NOREPLACE: a
    // disk that can make files takes the placeholder, even with links refused.
    TempDir dir;
    dir.write("old", "O");
    // Links fail with `EPERM`, so only the placeholder can succeed; `RenameFile` works out the
    // capabilities itself, as no `caps` are passed.
    ScopedSyscalls calls({NoReplaceUnknown, Eperm, ::unlinkat});
    EXPECT_TRUE(RenameFile(dir / "old", dir / "new"));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"new"});
    EXPECT_EQ(dir.read("new"), "O");
}

TEST(RenameFile, FailsRatherThanRiskAnOverwriteWhenNoMethodIsSafe) {
    TempDir dir;
    dir.write("old", "O");
    const TFolderCapabilities link = WithoutNoReplace(TRenameMethod::Link);
    {
        // The `Link` method is chosen, but every link is refused, so the call fails without
        // touching "old".
        ScopedSyscalls calls({NoReplaceUnknown, Eperm, ::unlinkat});
        EXPECT_FALSE(RenameFileAt(AT_FDCWD, dir / "old", AT_FDCWD, dir / "new", link));
    }
    EXPECT_EQ(dir.names(), std::vector<std::string>{"old"});
    {
        // The link was made but the old name could not go: the link is taken back.
        ScopedSyscalls calls({OldNameStuck, ::linkat, ::unlinkat});
        // `OldNameStuck` lets the link to "new" succeed and then fails the move of "old"; the
        // expectation after the block is that "new" is gone again.
        EXPECT_FALSE(RenameFileAt(AT_FDCWD, dir / "old", AT_FDCWD, dir / "new", link));
    }
    EXPECT_EQ(dir.names(), std::vector<std::string>{"old"});
    EXPECT_EQ(dir.read("old"), "O");
    // Neither links nor new files: nothing is tried, and the reason says so.
    TFolderCapabilities none = WithoutNoReplace(TRenameMethod::Impossible);
    ASSERT_EQ(RenameMethodFor(none), TRenameMethod::Impossible);
    ScopedSyscalls calls({NoReplaceUnknown, ::linkat, ::unlinkat});
    EXPECT_FALSE(RenameFileAt(AT_FDCWD, dir / "old", AT_FDCWD, dir / "new", none));
    // With nothing to try, `errno` must be `EOPNOTSUPP`, and "old" stays where it was.
    EXPECT_EQ(errno, EOPNOTSUPP);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"old"});
}

namespace {

// Another program saving a file the way editors and sync clients do: a new
// copy written beside it, then renamed over the name.
void SaveOver(const std::string& path, const std::string& content) {
    const std::string temp = path + ".saving";
    // The copy is written to "<path>.saving" and then renamed over `path` with `::rename`
    // directly, so the saver's own rename bypasses the swapped table and does replace. An `ASSERT`
    // failure here only returns from this function.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, content.data(), content.size()), ssize_t(content.size()));
    ::close(fd);
    ASSERT_EQ(::rename(temp.c_str(), path.c_str()), 0);
}

bool IsOurTemporary(const char* path) {
    // The fakes are given full paths (the tests pass `AT_FDCWD` with absolute names), so a
    // temporary is recognised by "/.tamvolo-" anywhere in the path.
    return std::strstr(path, "/.tamvolo-") != nullptr;
}

// Where the saver strikes while the rename of <dir>/old to <dir>/new falls
// back to link and drop.
struct TSaverScript {
    std::string dir = {};
    bool afterLink = false;      // once new is linked
    bool afterMoveAside = false; // once old is moved to our temporary name
    bool beforePutBack = false;  // again, just before a save is put back
};
// Global so that the plain-function fakes can read it; each case overwrites it before installing
// them.
TSaverScript saver;

int LinkWithSaver(int ofd, const char* op, int nfd, const char* np, int flags) {
    // Unlike the other two flags, this one is never cleared: every link out of a temporary name is
    // preceded by a fresh save over "old".
    if (IsOurTemporary(op) && saver.beforePutBack)
        SaveOver(saver.dir + "/old", "third save");
    const int r = ::linkat(ofd, op, nfd, np, flags);
    // Fires once, after the first successful link whose source isn't a temporary, which is the
    // link from "old" to "new".
    if (r == 0 && !IsOurTemporary(op) && saver.afterLink) {
        saver.afterLink = false;
        SaveOver(saver.dir + "/old", "save");
    }
    return r;
}

int RenameWithSaver(int ofd, const char* op, int nfd, const char* np, unsigned flags) {
    const int r = NoReplaceUnknown(ofd, op, nfd, np, flags);
    // Fires once, after the first successful rename into a temporary name, which is moving "old"
    // aside.
    if (r == 0 && IsOurTemporary(np) && saver.afterMoveAside) {
        saver.afterMoveAside = false;
        SaveOver(saver.dir + "/old", "save");
    }
    return r;
}

std::vector<std::string> OurTemporaries(const TempDir& dir) {
    std::vector<std::string> out;
    for (const std::string& n : dir.names()) {
        // `rfind` with start 0 is a prefix test: it keeps names beginning with ".tamvolo-".
        if (n.rfind(".tamvolo-", 0) == 0)
            out.push_back(n);
    }
    return out;
}

} // namespace

TEST(RenameFile, FallbackNeverDeletesASaveMadeBetweenItsSteps) {
    struct Case {
        const char* when;
        TSaverScript script;
        bool renamed;
        const char* oldHolds;
        bool stranded; // the save left under our temporary name
    } cases[] = {
        {.when = "no saver",
         .script = {},
         .renamed = true,
         .oldHolds = "<missing>",
         .stranded = false},
        // The rename happened: the original has the new name, the save the old.
        {.when = "after the link",
         .script = {.afterLink = true},
         .renamed = true,
         .oldHolds = "save",
         .stranded = false},
        {.when = "after the old name moved aside",
         .script = {.afterMoveAside = true},
         .renamed = true,
         .oldHolds = "save",
         .stranded = false},
        {.when = "after the link and before the put-back",
         .script = {.afterLink = true, .beforePutBack = true},
         .renamed = true,
         .oldHolds = "third save",
         .stranded = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        TempDir dir;
        dir.write("old", "original");
        saver = c.script;
        saver.dir = dir.path();
        // Starting from "stale" shows that the call clears `leftAs` whenever it strands nothing.
        std::string leftAs = "stale";
        {
            ScopedSyscalls calls({RenameWithSaver, LinkWithSaver, ::unlinkat});
            EXPECT_EQ(RenameFileAt(AT_FDCWD, dir / "old", AT_FDCWD, dir / "new",
                                   WithoutNoReplace(TRenameMethod::Link), &leftAs),
                      c.renamed);
        }
        EXPECT_EQ(dir.read("new"), "original") << "the original keeps the new name";
        EXPECT_EQ(dir.read("old"), c.oldHolds);
        const std::vector<std::string> temps = OurTemporaries(dir);
        // In the last case the first save has been moved to the temporary name, and the "third
        // save" then holds "old". The save is expected to stay under the temporary name, with
        // `leftAs` naming it.
        if (c.stranded) {
            ASSERT_EQ(temps.size(), 1u);
            EXPECT_EQ(leftAs, dir / temps[0]);
            EXPECT_EQ(dir.read(temps[0]), "save");
        } else {
            EXPECT_TRUE(temps.empty());
            EXPECT_EQ(leftAs, "");
        }
    }
}

TEST(RenameFile, ANameHoldingNulFailsInsteadOfBeingCut) {
    TempDir dir;
    dir.write("IMG_1.jpg", "photo");
    // 4 + 1 + 6 = 11 bytes: "Rome", a NUL, then "_1.jpg". Cut at the NUL, the name would become
    // "Rome"; the call is expected to fail instead.
    const std::string withNul("Rome\0_1.jpg", 11);
    EXPECT_FALSE(RenameFile(dir / "IMG_1.jpg", dir / withNul));
    // Same for the source: "IMG_1.jpg" (9 bytes), a NUL, then "x", 11 bytes in all.
    EXPECT_FALSE(RenameFile(dir / std::string("IMG_1.jpg\0x", 11), dir / "R"));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"IMG_1.jpg"});
}

namespace {

// Another program creates the old name the moment our file has left it for a
// temporary name.
std::string intruderDir;
int RenameWithIntruder(int ofd, const char* op, int nfd, const char* np, unsigned flags) {
    // After each successful rename into a temporary name, another program saves a new "a.txt", so
    // the file's original name is taken while it is away.
    const int r = ::renameat2(ofd, op, nfd, np, flags);
    if (r == 0 && IsOurTemporary(np))
        SaveOver(intruderDir + "/a.txt", "intruder");
    return r;
}

// A case-blind file system where the new name is taken by another program's
// file just as our file comes back from its temporary name.
int CaseBlindWithIntruder(int ofd, const char* op, int nfd, const char* np, unsigned flags) {
    // On the way back from the temporary name to "A.TXT", the intruder's "a.txt" appears first,
    // and `EEXIST` is reported, as a case-blind disk would, since the two names collide.
    if (IsOurTemporary(op) && !IsOurTemporary(np) && std::strstr(np, "A.TXT")) {
        SaveOver(intruderDir + "/a.txt", "intruder");
        errno = EEXIST;
        return -1;
    }
    return CaseBlindRename(ofd, op, nfd, np, flags);
}

} // namespace

TEST(RenameFile, CaseOnlyRenameOntoAnotherFileNeverLeavesItsTemporaryName) {
    TempDir dir;
    dir.write("a.txt", "small");
    dir.write("A.TXT", "capital");
    intruderDir = dir.path();
    ScopedSyscalls calls({RenameWithIntruder, ::linkat, ::unlinkat});
    std::string leftAs;
    EXPECT_FALSE(RenameFile(dir / "a.txt", dir / "A.TXT", &leftAs));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"A.TXT", "a.txt"}));
    EXPECT_EQ(dir.read("a.txt"), "small");
    EXPECT_EQ(dir.read("A.TXT"), "capital");
    EXPECT_EQ(leftAs, "");
}

TEST(RenameFile, CaseOnlyRenameThatCannotPutTheFileBackNamesWhereItIs) {
    TempDir dir;
    dir.write("a.txt", "mine");
    intruderDir = dir.path();
    ScopedSyscalls calls({CaseBlindWithIntruder, ::linkat, ::unlinkat});
    std::string leftAs;
    // The file can't reach "A.TXT" and can't return to "a.txt", so it stays under its temporary
    // name, and `leftAs` gives that full path.
    EXPECT_FALSE(RenameFile(dir / "a.txt", dir / "A.TXT", &leftAs));
    const std::vector<std::string> temps = OurTemporaries(dir);
    ASSERT_EQ(temps.size(), 1u);
    EXPECT_EQ(leftAs, dir / temps[0]);
    EXPECT_EQ(dir.read(temps[0]), "mine");
    EXPECT_EQ(dir.read("a.txt"), "intruder");
}

// Valid UTF-8 letters are mapped too: É (C3 89) becomes é (C3 A9) in lower case and the reverse in
// upper case; the empty name maps to itself.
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

// Valid UTF-8 is decoded; every other byte is shown as \x with two lower-case hex digits. The
// three bytes of an encoded surrogate are escaped one by one.
TEST(DisplayFileName, EscapesBytesThatAreNotUtf8) {
    EXPECT_EQ(DisplayFileName("plain.txt"), QStringLiteral("plain.txt"));
    EXPECT_EQ(DisplayFileName("caf\xC3\xA9"), QStringLiteral("caf\u00e9"));
    EXPECT_EQ(DisplayFileName("caf\xE9.txt"), QStringLiteral("caf\\xe9.txt"));
    EXPECT_EQ(DisplayFileName("\xED\xA0\x80"), QStringLiteral("\\xed\\xa0\\x80"))
        << "an encoded surrogate is not valid UTF-8";
}

// Escaped as their bytes: C0 controls, DEL, the C1 control U+0085 and the line and paragraph
// separators U+2028 and U+2029. U+00A0, the em dash and printable ASCII are shown as they are.
TEST(DisplayFileName, EscapesControlCharactersAndLineBreaksLikeOddBytes) {
    struct Case {
        std::string name;
        QString shown;
    } cases[] = {
        {"line\nbreak.txt", QStringLiteral("line\\x0abreak.txt")},
        {"cr\r.txt", QStringLiteral("cr\\x0d.txt")},
        {"tab\there", QStringLiteral("tab\\x09here")},
        {std::string("nul\0x", 5), QStringLiteral("nul\\x00x")},
        {"\x1F\x7F", QStringLiteral("\\x1f\\x7f")},
        {"caf\xC3\xA9\n", QStringLiteral("caf\u00e9\\x0a")},        // the slow path too
        {"next\xC2\x85line", QStringLiteral("next\\xc2\\x85line")}, // NEL, a C1 control
        {"\xC2\xA0nbsp", QStringLiteral("\u00a0nbsp")},             // just past C1: kept
        {"a\xE2\x80\xA8"
         "b\xE2\x80\xA9",
         QStringLiteral("a\\xe2\\x80\\xa8b\\xe2\\x80\\xa9")},
        {"dash\xE2\x80\x94", QStringLiteral("dash\u2014")},
        {"~ space !", QStringLiteral("~ space !")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DisplayFileName(c.name), c.shown);
    }
}

// Control characters such as a newline still count as valid, while a lone Latin-1 byte or a lead
// byte cut off at the end does not.
TEST(IsValidUtf8, WholeNameMustDecode) {
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_TRUE(IsValidUtf8("line\nbreak.txt"));
    EXPECT_TRUE(IsValidUtf8("caf\xC3\xA9"));
    EXPECT_FALSE(IsValidUtf8("caf\xE9"));
    EXPECT_FALSE(IsValidUtf8("caf\xC3"));
}
