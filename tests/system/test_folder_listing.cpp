// One read of a folder shared by the file list, the folder pane, the preview
// and the batch: the names in one buffer, the kinds, the listing over it and
// its order.
#include "DirectoryReader.h"
#include "FileListing.h"
#include "FileRoutines.h"
#include "FolderSnapshot.h"
#include "NameArena.h"
#include "NameCollation.h"
#include "TempDir.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <numeric>
#include <sys/stat.h>

using namespace tamvolo;
using tamvolo::test::TempDir;

namespace {

// The order of a QCollatorSortKey per text with numbers compared as
// numbers, ties by bytes: the keys in one buffer must give the same.
std::vector<std::string> QtCollatorOrder(std::vector<std::string> names) {
    const QLocale locale;
    QCollator collator{locale};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    const bool fold = locale.language() == QLocale::C;
    std::vector<QCollatorSortKey> keys;
    for (const std::string& n : names) {
        const QString text = DisplayFileName(n);
        keys.push_back(collator.sortKey(fold ? text.toCaseFolded() : text));
    }
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int c = keys[a].compare(keys[b]);
        return c != 0 ? c < 0 : names[a] < names[b];
    });
    std::vector<std::string> out;
    for (std::size_t i : order)
        out.push_back(names[i]);
    return out;
}

std::vector<std::string> OneBufferOrder(const std::vector<std::string>& names,
                                        std::size_t namesPerRun = 0) {
    std::vector<std::uint32_t> ids(names.size());
    std::iota(ids.begin(), ids.end(), std::uint32_t{0});
    // Reversed, so that an order that leaned on the input order would show.
    std::reverse(ids.begin(), ids.end());
    SortByDisplayOrder(
        ids, [&](std::uint32_t i) { return std::string_view(names[i]); }, namesPerRun);
    std::vector<std::string> out;
    for (std::uint32_t i : ids)
        out.push_back(names[i]);
    return out;
}

class TDefaultLocale {
public:
    explicit TDefaultLocale(const char* name) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    }
    ~TDefaultLocale() { QLocale::setDefault(Saved); }
    TDefaultLocale(const TDefaultLocale&) = delete;
    TDefaultLocale& operator=(const TDefaultLocale&) = delete;

private:
    QLocale Saved;
};

} // namespace

TEST(NameArena, KeepsEveryNameByteExactAndNulTerminated) {
    const std::vector<std::string> names = {"a",           "IMG_0001.JPG",        "bad\xff\xfe.txt",
                                            "line\nbreak", std::string(255, 'x'), "caf\xc3\xa9"};
    TNameArena arena;
    for (const std::string& n : names)
        arena.Add(n);
    ASSERT_EQ(arena.Size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(arena[i], names[i]);
        EXPECT_EQ(std::strlen(arena.CStr(i)), names[i].size());
    }
}

TEST(NameCollation, OrdersAsQtsCollatorDoesInEachLocale) {
    const std::vector<std::string> names = {"b",
                                            "B",
                                            "a",
                                            "A",
                                            "B10",
                                            "B9",
                                            "b10",
                                            "_under",
                                            "-dash",
                                            " space",
                                            "\xc3\xa4pfel", // äpfel
                                            "apfel",
                                            "Zebra",
                                            "zebra",
                                            "\xc3\x96l",
                                            "Ol",
                                            "bad\xff.txt",
                                            "bad\\xff.txt",
                                            "IMG_0001.JPG",
                                            "img_0002.jpg",
                                            "IMG_0010.JPG",
                                            "\xc3\x85ngstr\xc3\xb6m",
                                            "file.tar.gz",
                                            "file.tar",
                                            "file",
                                            "\xe6\x97\xa5\xe6\x9c\xac",
                                            "\xf0\x9f\x98\x80"};
    // Qt's collator leaves numbers as text in the C locale; that order is
    // checked below.
    for (const char* locale : {"en_US", "de_DE", "sv_SE"}) {
        SCOPED_TRACE(locale);
        const TDefaultLocale scoped(locale);
        const std::vector<std::string> expected = QtCollatorOrder(names);
        // Sorted whole, and in runs merged again: every pair of names then
        // meets across a run's end somewhere.
        for (const std::size_t namesPerRun : {std::size_t{0}, NamesPerSortRun, std::size_t{1},
                                              std::size_t{2}, std::size_t{5}, names.size() - 1}) {
            SCOPED_TRACE(namesPerRun);
            EXPECT_EQ(OneBufferOrder(names, namesPerRun), expected);
        }
    }
}

// Runs of digits compare as numbers, in every locale the C one included;
// leading zeros count only between names that are otherwise equal; the
// rest keeps the locale's order, letter case ignored.
TEST(NameCollation, ComparesRunsOfDigitsAsNumbers) {
    const std::vector<std::string> natural = {
        "9",       "10",        "a0",        "a00",        "file",   "file1",    "file1a",
        "File1b",  "file2",     "file9",     "file010",    "file10", "file10.2", "file10.10",
        "file100", "IMG_2.jpg", "img_3.jpg", "IMG_10.jpg", "x-2",    "x-10",     "zz"};
    // file1a before File1b: case is ignored; file010 before file10: equal
    // numbers, then the bytes.
    std::vector<std::string> shuffled = natural;
    std::rotate(shuffled.begin(), shuffled.begin() + 7, shuffled.end());
    std::swap(shuffled[1], shuffled[12]);
    for (const char* locale : {"en_US", "de_DE", "C"}) {
        SCOPED_TRACE(locale);
        const TDefaultLocale scoped(locale);
        for (const std::size_t namesPerRun : {std::size_t{0}, NamesPerSortRun, std::size_t{1},
                                              std::size_t{3}, std::size_t{4}, natural.size()}) {
            SCOPED_TRACE(namesPerRun);
            EXPECT_EQ(OneBufferOrder(shuffled, namesPerRun), natural);
        }
        const TDisplayOrder order;
        for (std::size_t i = 0; i + 1 < natural.size(); ++i) {
            SCOPED_TRACE(natural[i]);
            EXPECT_TRUE(TDisplayOrder::Less(order.Key(natural[i]), natural[i],
                                            order.Key(natural[i + 1]), natural[i + 1]));
            EXPECT_FALSE(TDisplayOrder::Less(order.Key(natural[i + 1]), natural[i + 1],
                                             order.Key(natural[i]), natural[i]));
        }
    }
    // A number longer than any other in the list, and one of many zeros.
    const TDefaultLocale scoped("C");
    const std::string big = "n" + std::string(300, '9');
    EXPECT_EQ(OneBufferOrder({big, "n0000", "n99"}),
              (std::vector<std::string>{"n0000", "n99", big}));
}

// A list longer than a run of the sort: many runs merged give the order the
// sort of the whole list in one run gives, names that differ only in case or
// in leading zeros (equal keys, told apart by their bytes) included.
TEST(NameCollation, RunsMergedGiveTheOrderOfOneRun) {
    std::vector<std::string> names;
    for (unsigned i = 0; i < 3000; ++i) {
        const unsigned k = i * 2654435761u;
        names.push_back((k & 1 ? "IMG_" : "img_") + std::to_string(k % 500) +
                        (k & 2 ? ".JPG" : ".jpg"));
        names.push_back("IMG_0" + std::to_string(k % 500) + ".jpg");
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (const char* locale : {"en_US", "C"}) {
        SCOPED_TRACE(locale);
        const TDefaultLocale scoped(locale);
        const std::vector<std::string> whole = OneBufferOrder(names, names.size());
        for (const std::size_t namesPerRun : {std::size_t{64}, std::size_t{1000}}) {
            SCOPED_TRACE(namesPerRun);
            EXPECT_EQ(OneBufferOrder(names, namesPerRun), whole);
        }
    }
}

// A read sized by an earlier one (the list reads its folder again while
// the old rows stay) holds what a read of its own holds, and keeps no more
// than a third beyond what its entries take, however large the earlier one.
TEST(FolderRead, AReadSizedByAnEarlierOneHoldsWhatAReadOfItsOwnHolds) {
    TempDir dir;
    for (int i = 0; i < 40; ++i)
        dir.write("file_" + std::to_string(i) + ".txt");
    dir.mkdir("sub");
    const auto folderOf = [](int entries, const std::string& stem) {
        auto made = std::make_shared<TempDir>();
        for (int i = 0; i < entries; ++i)
            made->write(stem + std::to_string(i));
        return made;
    };
    const std::shared_ptr<const TFolderSnapshot> own = ReadFolder(dir.path());
    const struct {
        const char* what;
        std::shared_ptr<const TFolderSnapshot> before;
    } cases[] = {
        {"an empty folder's", ReadFolder(folderOf(0, "x")->path())},
        {"the same folder's", ReadFolder(dir.path())},
        {"a smaller folder's", ReadFolder(folderOf(5, "a")->path())},
        {"a far larger folder's", ReadFolder(folderOf(3000, std::string(60, 'n'))->path())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::shared_ptr<const TFolderSnapshot> read = ReadFolder(dir.path(), c.before.get());
        ASSERT_EQ(read->Size(), own->Size());
        for (std::size_t pos = 0; pos < own->Size(); ++pos) {
            EXPECT_EQ(read->Names[pos], own->Names[pos]);
            EXPECT_EQ(read->Inodes[pos], own->Inodes[pos]);
            EXPECT_EQ(int(read->Kinds[pos]), int(own->Kinds[pos]));
        }
        const std::size_t exact = read->Names.Bytes() + read->Size() * (4 + 8 + 1);
        EXPECT_LE(read->MemoryBytes(), exact + exact / 3 + 64);
    }
}

TEST(FolderRead, KnowsEachEntrysKindAndSharesItWithTheListing) {
    TempDir dir;
    dir.write("plain.txt");
    dir.write(".hidden");
    dir.write("bad\xff.txt");
    dir.mkdir("sub");
    dir.mkdir(".hiddendir");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("plain.txt", (dir / "tofile").c_str()), 0);
    ASSERT_EQ(::symlink("sub", (dir / "todir").c_str()), 0);
    ASSERT_EQ(::symlink("missing", (dir / "dangling").c_str()), 0);

    const std::shared_ptr<const TFolderSnapshot> read = ReadFolder(dir.path());
    ASSERT_EQ(read->Size(), 9u);
    const struct {
        const char* name;
        TEntryKind kind;
    } kinds[] = {{"plain.txt", TEntryKind::File}, {".hidden", TEntryKind::File},
                 {"sub", TEntryKind::Directory},  {"pipe", TEntryKind::Other},
                 {"tofile", TEntryKind::File},    {"todir", TEntryKind::LinkToDirectory},
                 {"dangling", TEntryKind::File},  {".hiddendir", TEntryKind::Directory}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        std::size_t pos = 0;
        while (pos < read->Size() && read->Names[pos] != k.name)
            ++pos;
        ASSERT_LT(pos, read->Size());
        EXPECT_EQ(int(read->Kinds[pos]), int(k.kind));
        struct stat st {};
        ASSERT_EQ(::lstat((dir / k.name).c_str(), &st), 0);
        EXPECT_EQ(read->Inodes[pos], std::uint64_t(st.st_ino));
    }

    std::vector<std::string> subfolders = SubfolderNames(*read);
    std::sort(subfolders.begin(), subfolders.end());
    EXPECT_EQ(subfolders, (std::vector<std::string>{"sub", "todir"}));
    std::vector<std::string> entriesOnly = ReadSubdirectoryNames(dir.path());
    std::sort(entriesOnly.begin(), entriesOnly.end());
    EXPECT_EQ(subfolders, entriesOnly);

    const std::shared_ptr<const TFileListing> listing = ListFiles(read, "*.*");
    EXPECT_EQ(listing->Folder, read); // the same read, not a copy
    std::vector<std::string> listed;
    for (std::size_t row = 0; row < listing->Count(); ++row) {
        listed.emplace_back(listing->Name(row));
        struct stat st {};
        ASSERT_EQ(::lstat((dir / listed.back()).c_str(), &st), 0);
        EXPECT_EQ(listing->Inode(row), std::uint64_t(st.st_ino));
    }
    EXPECT_EQ(listed, QtCollatorOrder({"plain.txt", "bad\xff.txt", "tofile", "dangling"}));
}

// Every file sorted before the mask is known, then filtered by the mask,
// lists what a read listed with the mask lists, in the same order; a mask
// that matches every name takes the sorted listing as it is.
TEST(FolderListing, FilesSortedBeforeTheMaskListAsTheMaskedListing) {
    TempDir dir;
    for (const char* n : {"IMG_10.jpg", "img_9.JPG", "Img_009.jpg", "b.txt", "B.TXT", "noext",
                          ".hidden", "bad\xff.txt", "\xc3\xa9t\xc3\xa9.txt", "a.gif"})
        dir.write(n);
    dir.mkdir("sub.txt");
    ::symlink("sub.txt", (dir / "todir.txt").c_str());
    ::symlink("missing", (dir / "dangling.txt").c_str());
    const std::shared_ptr<const TFolderSnapshot> read = ReadFolder(dir.path());
    const std::shared_ptr<const TFileListing> all = ListAllFiles(read);
    EXPECT_EQ(all->Count(), 10u); // every file but the hidden one, no folder
    const struct {
        const char* mask;
        bool everyName;
    } masks[] = {{"*.*", true},          {"*", true},      {"**.*", true},
                 {"*.txt", false},       {"IMG_*", false}, {"*.gif;*.JPG;b*", false},
                 {"*.gif,*.jpg", false}, {"", false},      {"?t?.txt", false}};
    for (const auto& m : masks) {
        SCOPED_TRACE(m.mask);
        const std::shared_ptr<const TFileListing> filtered = ListFiles(all, m.mask);
        const std::shared_ptr<const TFileListing> masked = ListFiles(read, m.mask);
        EXPECT_EQ(filtered->Folder, read);
        EXPECT_EQ(filtered->Order, masked->Order);
        EXPECT_EQ(filtered == all, m.everyName);
    }
}
