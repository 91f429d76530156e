// The window-free parts of the file browser: mask matching, directory reads,
// changing directory, path shortening and the volume list.
#include "ChangeDirectory.h"
#include "DirectoryReader.h"
#include "Exception.h"
#include "FileMask.h"
#include "NameCollation.h"
#include "PathLabel.h"
#include "TempDir.h"
#include "ThrownMessage.h"
#include "Volumes.h"

#include <QLocale>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

using namespace tamvolo;
using tamvolo::test::ScopedChdir;
using tamvolo::test::TempDir;

namespace {

using tamvolo::test::ThrownMessage;

// Keeps the entries' raw byte names in the order ReadFileEntries gave them, so tests can compare
// that order directly.
std::vector<std::string> Names(const std::vector<TDirEntry>& entries) {
    std::vector<std::string> out;
    for (const TDirEntry& e : entries)
        out.push_back(e.name);
    return out;
}

// Binding a Unix-domain socket creates a socket file at path, and that file stays after the
// descriptor is closed. addr is zero-filled, so copying a path shorter than sun_path leaves it
// zero-terminated.
void MakeSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof addr.sun_path);
    std::copy(path.begin(), path.end(), addr.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
}

} // namespace

// Only ';' separates patterns. Spaces and commas stay in a pattern, and a trailing ';' yields an
// empty last pattern.
TEST(FileMask, SplitsAtSemicolonsOnlyAndTrimsNothing) {
    EXPECT_EQ(SplitMask("*.bmp;*.ico;*.gif,*.jpg"),
              (std::vector<std::string>{"*.bmp", "*.ico", "*.gif,*.jpg"}));
    EXPECT_EQ(SplitMask(" *.a ; *.b"), (std::vector<std::string>{" *.a ", " *.b"}));
    EXPECT_EQ(SplitMask("*.txt;"), (std::vector<std::string>{"*.txt", ""}));
    EXPECT_EQ(SplitMask("*.*"), (std::vector<std::string>{"*.*"}));
}

TEST(FileMask, MatchesWildcardsOnBytesIgnoringAsciiCase) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    const Case cases[] = {
        {"*.*", "README", true}, // no dot at all
        {"*.*", "a.b.c", true},
        {"*.*", ".x", true},
        {"*.txt", "NOTES.TXT", true},
        {"*.TXT", "notes.txt", true},
        {"*.txt", "notes.txt.bak", false},
        {"*.txt", "notes_txt", false},
        {"IMG_*", "img_001.jpg", true},
        {"?.txt", "\xc3\xa9.txt", true}, // one character of two bytes
        {"?.txt", "\xff.txt", true},     // one byte that is not UTF-8
        {"??.txt", "\xc3\xa9.txt", false},
        {"\xff*",
         "\xff"
         "abc",
         true},
        {"*.gif,*.jpg", "a.gif", false}, // a comma does not separate
        {"*.gif,*.jpg", "a.gif,b.jpg", true},
        {"a*b*c", "aXbYc", true},
        {"a*b*c", "aXbY", false},
        {"*ab", "aaab", true}, // needs the star to take more
        {"", "x", false},
        {"name.*", "name", true}, // ".*" also takes no extension
        {"name.*", "names", false},
        {"\xc3\xa9*", "\xc3\x89t\xc3\xa9", false}, // case folding is ASCII only
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

// Told only of masks that leave no name out: a listing made before the mask
// was known is then taken whole.
TEST(FileMask, MatchesEveryNameOnlyWhereNoNameIsLeftOut) {
    // For example, "*.txt;" yields the patterns "*.txt" and "". Neither matches every name, so the
    // mask counts as leaving names out.
    const struct {
        const char* mask;
        bool every;
    } cases[] = {
        {"*", true},         {"*.*", true},    {"**", true},  {"***.*", true},   {"*.txt;*", true},
        {"*.*;*.txt", true}, {"*.txt", false}, {".*", false}, {"", false},       {"*.*.*", false},
        {"?*", false},       {"* ", false},    {"*.", false}, {"*.txt;", false},
    };
    const char* names[] = {"README", "a.b.c", ".x", "\xff", "x.", " "};
    for (const auto& c : cases) {
        const std::vector<std::string> patterns = SplitMask(c.mask);
        EXPECT_EQ(MatchesEveryName(patterns), c.every) << c.mask;
        // Masks said to match everything are also run against sample names such as ".x", "x.", " "
        // and a lone invalid byte. This checks that the claim holds for real names.
        if (!c.every)
            continue;
        for (const char* name : names)
            EXPECT_TRUE(MatchesAnyPattern(patterns, name)) << c.mask << " vs " << name;
    }
}

// Expected: regular files, read-only ones and ones with invalid UTF-8 are listed. So are symlinks
// to files or pipes and dangling ones. Hidden names, directories, the fifo and the socket are left
// out. Only real directories and symlinks to them count as subdirectories, and hidden ones are
// left out.
TEST(DirectoryReader, ListsWhatAUserRenamesAndNothingElse) {
    TempDir dir;
    dir.write("plain.txt");
    dir.write("noext");
    dir.write("readonly.txt");
    ::chmod((dir / "readonly.txt").c_str(), 0444);
    dir.write(".hidden");
    dir.write("bad\xff\xfe.txt");
    dir.mkdir("sub");
    dir.mkdir(".hiddendir");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    MakeSocket(dir / "sock");
    ASSERT_EQ(::symlink("plain.txt", (dir / "tofile").c_str()), 0);
    ASSERT_EQ(::symlink("sub", (dir / "todir").c_str()), 0);
    ASSERT_EQ(::symlink("missing", (dir / "dangling").c_str()), 0);
    ASSERT_EQ(::symlink("pipe", (dir / "topipe").c_str()), 0);

    // Sorted here because this test is about which names appear; their order is tested separately.
    std::vector<std::string> listed = Names(ReadFileEntries(dir.path(), "*.*"));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"bad\xff\xfe.txt", "dangling", "noext", "plain.txt",
                                                "readonly.txt", "tofile", "topipe"}));

    std::vector<std::string> subdirs = ReadSubdirectoryNames(dir.path());
    std::sort(subdirs.begin(), subdirs.end());
    EXPECT_EQ(subdirs, (std::vector<std::string>{"sub", "todir"}));
}

// name keeps the bytes as stored on disk, while text is what is shown. A byte that is not valid
// UTF-8 appears as the four characters \xff, and valid UTF-8 is decoded.
TEST(DirectoryReader, KeepsBytesAndShowsUndecodableOnesEscaped) {
    TempDir dir;
    dir.write("bad\xff.txt");
    dir.write("caf\xc3\xa9.txt");
    const std::vector<TDirEntry> entries = ReadFileEntries(dir.path(), "*.txt");
    ASSERT_EQ(entries.size(), 2u);
    for (const TDirEntry& e : entries) {
        if (e.name == "bad\xff.txt")
            EXPECT_EQ(e.text, QStringLiteral("bad\\xff.txt"));
        else
            EXPECT_EQ(e.text, QString::fromUtf8("caf\xc3\xa9.txt"));
    }
}

// "a" was created before "A" and "B10" before "B010". Yet each equal pair comes out the other way
// round, so ties do not follow the directory's own order.
TEST(DirectoryReader, SortsIgnoringCaseNumbersAsNumbersWithStableTies) {
    TempDir dir;
    for (const char* n : {"c", "B9", "a", "b", "B10", "A", "B010"})
        dir.write(n);
    EXPECT_EQ(Names(ReadFileEntries(dir.path(), "*")),
              (std::vector<std::string>{"A", "a", "b", "B9", "B010", "B10", "c"}));
}

// The order of the C locale, which has no collation of its own: the program's
// own keys, case folded, runs of digits compared as numbers.
TEST(NaturalOrder, ComparesDigitRunsAsNumbers) {
    struct TCase {
        const char* A;
        const char* B;
        int Sign;
    };
    const TCase cases[] = {
        {"file9", "file10", -1},
        {"file10", "file9", 1},
        {"a02", "a2", 0},        // leading zeros do not count
        {"a0", "a00", 0},        // nor does a zero of its own
        {"a", "a1", -1},         // a prefix comes first
        {"a.txt", "a1.txt", -1}, // characters other than digits keep their order
        {"x1y2", "x1y10", -1},   // every run on its own
        {"10", "9a", 1},
        {"", "a", -1},
        {"", "", 0},
        {"IMG_0001", "img_0002", -1}, // letter case ignored
        // A digit against another character orders as the character '0' would.
        {"a1", "a/", 1},
        {"a1", "a:", -1},
        {"a9", "a\xc3\xa9", -1}, // before a letter beyond ASCII
        {"a01c", "a1b", 1},      // equal numbers: what follows decides
        {"caf\xc3\xa9 2", "caf\xc3\xa9 10", -1},
        // Longer than any integer type: compared digit by digit.
        {"n99999999999999999999999", "n100000000000000000000000", -1},
        {"n100000000000000000000001", "n100000000000000000000000", 1},
    };
    // Sets the default locale to C so that Key uses the program's own keys rather than a locale's
    // collation, as the comment above describes.
    QLocale::setDefault(QLocale::c());
    const TDisplayOrder order;
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.A) + " vs " + c.B);
        // Keys are compared, not names, because the sort compares keys. The result is reduced to
        // its sign: r = 5 gives (1) - (0) = 1.
        const int r = order.Key(c.A).compare(order.Key(c.B));
        EXPECT_EQ((r > 0) - (r < 0), c.Sign);
    }
}

// The patterns are joined: b.txt matches two of them but is listed once. "*.none" adds nothing,
// and the result comes out in display order.
TEST(DirectoryReader, NameMatchingSeveralPatternsIsListedOnce) {
    TempDir dir;
    dir.write("a.txt");
    dir.write("b.txt");
    dir.write("b.doc");
    dir.write("C.JPG");
    EXPECT_EQ(Names(ReadFileEntries(dir.path(), "*.txt;b*;*.none")),
              (std::vector<std::string>{"a.txt", "b.doc", "b.txt"}));
    // Patterns ignore letter case, so these two are the same pattern.
    EXPECT_EQ(Names(ReadFileEntries(dir.path(), "*.jpg;*.JPG")),
              (std::vector<std::string>{"C.JPG"}));
    EXPECT_TRUE(ReadFileEntries(dir.path(), "*.none").empty());
}

// A directory that does not exist and a plain file given as a directory both give "File not
// found".
TEST(DirectoryReader, UnreadableDirectoryThrows) {
    TempDir dir;
    dir.write("file");
    EXPECT_EQ(ThrownMessage([&] { ReadFileEntries(dir / "gone", "*.*"); }),
              QStringLiteral("File not found"));
    EXPECT_EQ(ThrownMessage([&] { ReadSubdirectoryNames(dir / "file"); }),
              QStringLiteral("File not found"));
}

// Several errno values share one text. Any errno not named here falls through to a generic "I/O
// error" text followed by its number, so EIO gives "I/O error 5".
TEST(ChangeDirectory, ErrorTextsFollowErrno) {
    EXPECT_EQ(ChangeDirectoryErrorText(ENOENT), QStringLiteral("File not found"));
    EXPECT_EQ(ChangeDirectoryErrorText(ENOTDIR), QStringLiteral("File not found"));
    EXPECT_EQ(ChangeDirectoryErrorText(ENAMETOOLONG), QStringLiteral("Invalid filename"));
    EXPECT_EQ(ChangeDirectoryErrorText(EINVAL), QStringLiteral("Invalid filename"));
    EXPECT_EQ(ChangeDirectoryErrorText(EMFILE), QStringLiteral("Too many open files"));
    EXPECT_EQ(ChangeDirectoryErrorText(ENFILE), QStringLiteral("Too many open files"));
    EXPECT_EQ(ChangeDirectoryErrorText(EACCES), QStringLiteral("File access denied"));
    EXPECT_EQ(ChangeDirectoryErrorText(EPERM), QStringLiteral("File access denied"));
    EXPECT_EQ(ChangeDirectoryErrorText(EIO), QStringLiteral("I/O error 5"));
}

// Failed calls must leave the working directory where it was, and ScopedChdir restores it at the
// end of the test. A 5000-character name fails with ENAMETOOLONG and so gives "Invalid filename".
TEST(ChangeDirectory, MovesOrLeavesTheCurrentDirectoryAlone) {
    TempDir dir;
    dir.mkdir("sub");
    dir.write("file");
    ScopedChdir keep(dir.path());

    EXPECT_EQ(ThrownMessage([&] { ChangeDirectory("file"); }), QStringLiteral("File not found"));
    EXPECT_EQ(ThrownMessage([&] { ChangeDirectory("gone"); }), QStringLiteral("File not found"));
    EXPECT_EQ(ThrownMessage([&] { ChangeDirectory(""); }), QStringLiteral("File not found"));
    EXPECT_EQ(ThrownMessage([&] { ChangeDirectory(std::string(5000, 'x')); }),
              QStringLiteral("Invalid filename"));
    EXPECT_EQ(CurrentDirectory(), dir.path());

    // A successful change returns the resolved absolute path, with ".." and a trailing slash
    // removed.
    EXPECT_EQ(ChangeDirectory("sub/../sub/"), dir / "sub");
    EXPECT_EQ(CurrentDirectory(), dir / "sub");
    EXPECT_EQ(ChangeDirectory("/"), "/");

    // ChdirCall() is a replaceable chdir hook. It is swapped for one that fails with EACCES and
    // then put back, so later tests get the real chdir.
    TChdirCall saved = ChdirCall();
    ChdirCall() = [](const char*) {
        errno = EACCES;
        return -1;
    };
    EXPECT_EQ(ThrownMessage([&] { ChangeDirectory(dir.path()); }),
              QStringLiteral("File access denied"));
    ChdirCall() = saved;
    // The failed call left the directory at "/", where the earlier change had put it.
    EXPECT_EQ(CurrentDirectory(), "/");
}

// chars measures a string's width as its number of characters, so widths here are character
// counts. "/home/ann/photos/2026/rome" is 26 wide. At 25, "home" becomes "...", giving exactly 25.
// At 8, "/.../rome" (9) is too wide, so the leading slash goes too. Below 8, only the last name is
// left, even if it exceeds the width.
TEST(PathLabel, LeadingDirectoriesGiveWayOneAtATime) {
    const auto chars = [](const QString& s) { return int(s.size()); };
    const QString path = QStringLiteral("/home/ann/photos/2026/rome");
    struct Case {
        int width;
        const char* shown;
    };
    const Case cases[] = {
        {100, "/home/ann/photos/2026/rome"},
        {26, "/home/ann/photos/2026/rome"},
        {25, "/.../ann/photos/2026/rome"},
        {24, "/.../photos/2026/rome"},
        {21, "/.../photos/2026/rome"},
        {20, "/.../2026/rome"},
        {13, "/.../rome"},
        {9, "/.../rome"},
        {8, ".../rome"},
        {7, "rome"},
        {0, "rome"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortenPath(path, c.width, chars), QString::fromUtf8(c.shown)) << c.width;

    // A lone "/" is never shortened, even at width 0.
    EXPECT_EQ(ShortenPath(QStringLiteral("/"), 0, chars), QStringLiteral("/"));
    EXPECT_EQ(ShortenPath(QStringLiteral("/rome"), 4, chars), QStringLiteral("rome"));
    EXPECT_EQ(ShortenPath(QStringLiteral("/a/rome"), 7, chars), QStringLiteral("/a/rome"));
    // At width 6 "/a/rome" (7) is too wide. "/.../rome" and ".../rome" would be wider still, so
    // only "rome" remains.
    EXPECT_EQ(ShortenPath(QStringLiteral("/a/rome"), 6, chars), QStringLiteral("rome"));
}

// Types such as proc and sysfs are never browsable. tmpfs is browsable at /tmp or under a home
// directory, but not under /dev, /run or /sys, even inside a chroot. overlay is browsable only at
// the root.
TEST(Volumes, LeavesOutWhatAUserDoesNotBrowse) {
    struct Case {
        const char* type;
        const char* mount;
        bool browsable;
    };
    const Case cases[] = {
        {"ext4", "/", true},
        {"overlay", "/", true}, // a container's root is still the root
        {"ext4", "/home", true},
        {"vfat", "/media/ann/USB", true},
        {"vfat", "/run/media/ann/USB", true},
        {"nfs4", "/mnt/share", true},
        {"tmpfs", "/tmp", true},
        {"proc", "/proc", false},
        {"sysfs", "/sys", false},
        {"cgroup2", "/sys/fs/cgroup", false},
        {"tmpfs", "/sys/fs/cgroup", false},
        {"devtmpfs", "/dev", false},
        {"tmpfs", "/dev/shm", false},
        {"tmpfs", "/run", false},
        {"tmpfs", "/run/user/1000", false},
        {"squashfs", "/snap/core/123", false},
        {"overlay", "/var/lib/docker/overlay2/x/merged", false},
        {"autofs", "/net", false},
        {"tmpfs", "/srv/chroot/bookworm/dev/shm", false}, // a chroot's scratch memory
        {"tmpfs", "/srv/chroot/bookworm/run", false},
        {"tmpfs", "/home/ann/develop", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsBrowsableVolume(c.type, c.mount), c.browsable) << c.type << " " << c.mount;
}

// One mountinfo line per mount, as the kernel writes them.
TEST(Volumes, MountInfoKeepsOneEntryPerFileSystemAUserPicks) {
    // Expected below, in input order: a bind of an already kept device and root (/srv/data) is
    // dropped. Mounts of a subdirectory (/srv/photos, /srv/music), a single file and a chroot's
    // system mounts are dropped too. Of two mounts at /mnt/old only the later one stays, "\040" is
    // read as a space, and the unparsable line is skipped.
    const QByteArray info =
        "21 1 0:20 / /proc rw,relatime - proc proc rw\n"
        "22 1 0:21 / /sys rw,relatime - sysfs sysfs rw\n"
        "23 1 0:6 / /dev rw,relatime - devtmpfs devtmpfs rw,mode=755\n"
        "25 23 0:23 / /dev/shm rw,relatime - tmpfs tmpfs rw\n"
        "27 1 8:2 /@ / rw,relatime shared:1 - btrfs /dev/sda2 rw,subvolid=256,subvol=/@\n"
        "28 27 8:2 /@home /home rw,relatime shared:2 - btrfs /dev/sda2 rw,subvol=/@home\n"
        "29 27 8:3 / /data rw,relatime shared:3 - ext4 /dev/sda3 rw\n"
        "30 27 8:3 / /srv/data rw,relatime shared:3 - ext4 /dev/sda3 rw\n"
        "31 27 8:3 /photos /srv/photos rw,relatime - ext4 /dev/sda3 rw\n"
        "32 28 8:2 /@home/ann/music /srv/music rw - btrfs /dev/sda2 rw,subvol=/@home\n"
        "33 27 0:40 / /srv/chroot/bookworm/dev/shm rw - tmpfs tmpfs rw\n"
        "34 27 0:23 / /srv/chroot/bookworm/dev/shm2 rw - tmpfs tmpfs rw\n"
        "35 27 0:41 / /srv/chroot/bookworm/proc rw - proc proc rw\n"
        "36 27 8:17 / /media/ann/My\\040Stick rw,nosuid shared:9 - vfat /dev/sdb1 rw\n"
        "37 27 0:50 /export/films /mnt/films rw - nfs4 nas:/export/films rw,vers=4.2\n"
        "38 27 0:51 / /mnt/share rw - cifs //server/share rw\n"
        "39 27 0:52 / /tmp rw,nosuid - tmpfs tmpfs rw\n"
        "40 27 8:4 / /mnt/old rw - ext4 /dev/sda4 rw\n"
        "41 27 8:5 / /mnt/old rw - ext4 /dev/sda5 rw\n"
        "42 27 254:0 /etc/hostname /etc/hostname rw - ext4 /dev/vda rw\n"
        "garbage line\n";
    std::vector<std::string> kept;
    // ParseMountInfo turns the text into rows, and UserVolumeMounts filters those rows.
    for (const TMountRow& row : UserVolumeMounts(ParseMountInfo(info)))
        kept.push_back(row.mountPoint + " " + row.source.toStdString());
    EXPECT_EQ(kept, (std::vector<std::string>{
                        "/ /dev/sda2",
                        "/home /dev/sda2", // a btrfs subvolume is a volume of its own
                        "/data /dev/sda3", // but not its bind at /srv/data
                        "/media/ann/My Stick /dev/sdb1",
                        "/mnt/films nas:/export/films", // a share's root is the server's folder
                        "/mnt/share //server/share", "/tmp tmpfs",
                        "/mnt/old /dev/sda5", // mounted over the earlier one, which it hides
                    }));
}

// The optional fields between the options and "-" (shared:9 master:2) are skipped. The octal
// escapes \134, \011 and \040 become a backslash, a tab and a space. A line without super options
// gets an empty string.
TEST(Volumes, MountInfoFieldsAndEscapes) {
    const std::vector<TMountRow> rows = ParseMountInfo(
        "36 27 8:17 /a\\134b /media/x\\011y\\040z rw shared:9 master:2 - vfat /dev/sdb1 rw,a=b\n"
        "37 27 8:18 / /m rw - ext4 /dev/sdc1\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].device, "8:17");
    EXPECT_EQ(rows[0].root, "/a\\b");
    EXPECT_EQ(rows[0].mountPoint, "/media/x\ty z");
    EXPECT_EQ(rows[0].type, "vfat");
    EXPECT_EQ(rows[0].source, "/dev/sdb1");
    EXPECT_EQ(rows[0].superOptions, "rw,a=b");
    EXPECT_EQ(rows[1].mountPoint, "/m");
    EXPECT_EQ(rows[1].superOptions, "");
}

// For a local device a label is shown in brackets, and otherwise the source without "/dev/" is
// shown. An empty source shows the mount point alone. A network source is shown after a space, and
// any label is then ignored.
TEST(Volumes, TextShowsLabelOrRemoteSource) {
    EXPECT_EQ(VolumeText("/media/USB", "vfat", "/dev/sdb1", QStringLiteral("STICK")),
              QStringLiteral("/media/USB [STICK]"));
    EXPECT_EQ(VolumeText("/", "ext4", "/dev/sda1", QString()), QStringLiteral("/ [sda1]"));
    EXPECT_EQ(VolumeText("/", "ext4", "/dev/mapper/vg-root", QString()),
              QStringLiteral("/ [mapper/vg-root]"));
    EXPECT_EQ(VolumeText("/", "overlay", "overlay", QString()), QStringLiteral("/ [overlay]"));
    EXPECT_EQ(VolumeText("/", "ext4", "", QString()), QStringLiteral("/"));
    EXPECT_EQ(VolumeText("/mnt/share", "cifs", "//server/share", QString()),
              QStringLiteral("/mnt/share //server/share"));
    EXPECT_EQ(VolumeText("/mnt/ssh", "fuse.sshfs", "ann@host:/data", QStringLiteral("x")),
              QStringLiteral("/mnt/ssh ann@host:/data"));
}

// The match must end at a path separator, so "/homework" belongs to "/" rather than "/home". The
// result is -1 when no mount point holds the path.
TEST(Volumes, PathBelongsToTheLongestMountPointHoldingIt) {
    const std::vector<TVolume> volumes{{"/", {}}, {"/home", {}}, {"/home/ann/usb", {}}};
    EXPECT_EQ(VolumeIndexOf(volumes, "/"), 0);
    EXPECT_EQ(VolumeIndexOf(volumes, "/etc"), 0);
    EXPECT_EQ(VolumeIndexOf(volumes, "/homework"), 0);
    EXPECT_EQ(VolumeIndexOf(volumes, "/home"), 1);
    EXPECT_EQ(VolumeIndexOf(volumes, "/home/ann/usb2"), 1);
    EXPECT_EQ(VolumeIndexOf(volumes, "/home/ann/usb/x"), 2);
    EXPECT_EQ(VolumeIndexOf({{"/home", {}}}, "/etc"), -1);
}

// Reads this machine's real mount list. rfind(prefix, 0) == 0 tests whether a mount point starts
// with that prefix.
TEST(Volumes, SystemListHoldsTheRootOnce) {
    const std::vector<TVolume> volumes = MountedVolumes();
    EXPECT_EQ(std::count_if(volumes.begin(), volumes.end(),
                            [](const TVolume& v) { return v.mountPoint == "/"; }),
              1);
    for (const TVolume& v : volumes) {
        EXPECT_NE(v.mountPoint.rfind("/proc", 0), 0u) << v.mountPoint;
        EXPECT_NE(v.mountPoint.rfind("/sys", 0), 0u) << v.mountPoint;
    }
}
