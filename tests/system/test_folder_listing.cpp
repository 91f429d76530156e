// One read of a folder shared by the file list, the folder pane, the preview
// and the batch: the names in one buffer, the kinds, the listing over it and
// its order.
#include "DirectoryReader.h"
#include "FileListing.h"
#include "FileRoutines.h"
#include "FolderSnapshot.h"
#include "NameArena.h"
#include "NameCollation.h"
#include "NaturalOrder.h"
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

// The order the lists kept before the keys went into one buffer: a
// QCollatorSortKey per text, ties by bytes.
std::vector<std::string> QtCollatorOrder(std::vector<std::string> names) {
    const QLocale locale;
    QCollator collator{locale};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    // Qt's collator compares neither case nor numbers in the C locale; there
    // the folded texts are compared as the natural-order table test checks.
    const bool plain = locale.language() == QLocale::C;
    std::vector<QCollatorSortKey> keys;
    std::vector<QString> folded;
    for (const std::string& n : names) {
        const QString text = DisplayFileName(n);
        folded.push_back(text.toCaseFolded());
        keys.push_back(collator.sortKey(text));
    }
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int c = plain ? NaturalCompare(folded[a], folded[b]) : keys[a].compare(keys[b]);
        return c != 0 ? c < 0 : names[a] < names[b];
    });
    std::vector<std::string> out;
    for (std::size_t i : order)
        out.push_back(names[i]);
    return out;
}

std::vector<std::string> OneBufferOrder(const std::vector<std::string>& names) {
    std::vector<std::uint32_t> ids(names.size());
    std::iota(ids.begin(), ids.end(), std::uint32_t{0});
    // Reversed, so that an order that leaned on the input order would show.
    std::reverse(ids.begin(), ids.end());
    SortByDisplayOrder(ids, [&](std::uint32_t i) { return std::string_view(names[i]); });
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
    for (const char* locale : {"en_US", "de_DE", "sv_SE", "C"}) {
        SCOPED_TRACE(locale);
        const TDefaultLocale scoped(locale);
        EXPECT_EQ(OneBufferOrder(names), QtCollatorOrder(names));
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
