// The batch and its dry run over a view of the file list's own listing: the
// same names, places and inodes as over names of their own, without a copy.
#include "FileListing.h"
#include "NameList.h"
#include "RenameBatch.h"
#include "RenamePreview.h"
#include "ScriptedBatchUi.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tamvolo;
using tamvolo::test::ScopedChdir;
using tamvolo::test::TempDir;

namespace {

std::vector<std::string> Copy(const TNameList& names) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < names.size(); ++i)
        out.emplace_back(names[i]);
    return out;
}

} // namespace

TEST(NameList, ViewsTheListingAndBecomesItsOwnWhenAddedTo) {
    TempDir dir;
    for (const char* n : {"b.txt", "a.txt", "bad\xff.txt", ".hidden"})
        dir.write(n);
    const std::shared_ptr<const TFileListing> listing = ListFiles(ReadFolder(dir.path()), "*.*");
    TNameList view(listing);
    ASSERT_EQ(view.Listing(), listing.get());
    ASSERT_EQ(view.size(), 3u);
    for (std::size_t i = 0; i < view.size(); ++i) {
        EXPECT_EQ(view[i], listing->Name(i));
        EXPECT_EQ(std::string(view.CStr(i)), std::string(listing->Name(i)));
    }
    const std::vector<std::string> before = Copy(view);
    view.push_back("c.txt");
    EXPECT_EQ(view.Listing(), nullptr);
    std::vector<std::string> expected = before;
    expected.push_back("c.txt");
    EXPECT_EQ(Copy(view), expected);
    // The listing itself is untouched.
    EXPECT_EQ(listing->Count(), 3u);
}

TEST(NameList, DryRunOverAViewMatchesOneOverCopiedNames) {
    TempDir dir;
    for (const char* n : {"IMG_1.JPG", "IMG_2.JPG", "Rome_2.JPG", "notes.txt", ".hidden"})
        dir.write(n);
    dir.mkdir("IMG_sub");
    const std::shared_ptr<const TFileListing> listing = ListFiles(ReadFolder(dir.path()), "*.*");
    const TFolderIndex folder(listing->Folder);
    const TDiskPathLookup lookup(dir.path());
    TRenameInputs viewed;
    viewed.Items = TNameList(listing);
    viewed.Directory = dir.path();
    viewed.FindPrefix = "IMG_";
    viewed.ReplacePrefix = "Rome_";
    TRenameInputs copied = viewed;
    copied.Items = Copy(viewed.Items);
    ASSERT_EQ(copied.Items.Listing(), nullptr);

    // A view of the index's own read gives its places without a lookup; they
    // are the places a lookup finds.
    const std::vector<std::int32_t> fromView = folder.PositionsOf(viewed.Items);
    EXPECT_EQ(fromView, folder.PositionsOf(copied.Items));
    const TPreviewMarks a = PreviewMarks(viewed, folder, lookup, &fromView);
    const TPreviewMarks b = PreviewMarks(copied, folder, lookup);
    ASSERT_EQ(a.Marks.size(), b.Marks.size());
    for (std::size_t k = 0; k < a.Marks.size(); ++k) {
        EXPECT_EQ(a.Marks[k].Index, b.Marks[k].Index);
        EXPECT_EQ(int(a.Marks[k].Outcome), int(b.Marks[k].Outcome));
    }
    EXPECT_EQ(a.WillRename, 1u); // IMG_1; IMG_2 meets Rome_2
    EXPECT_EQ(a.WillFail, 1u);
}

TEST(NameList, BatchOverAViewRenamesAndKnowsTheReadsInodes) {
    TempDir dir;
    ScopedChdir here(dir.path());
    for (const char* n : {"IMG_1.JPG", "IMG_2.JPG", "notes.txt"})
        dir.write(n, n);
    TRenameInputs in;
    in.Items = TNameList(ListFiles(ReadFolder("."), "*.*"));
    in.Directory = dir.path();
    in.FindPrefix = "IMG_";
    in.ReplacePrefix = "Rome_";
    for (std::size_t i = 0; i < in.Items.size(); ++i) {
        struct stat st {};
        ASSERT_EQ(::lstat(in.Items.CStr(i), &st), 0);
        EXPECT_EQ(KnownInode(in, i), std::uint64_t(st.st_ino));
    }
    tamvolo::test::ScriptedBatchUi ui;
    TRenameBatch batch(ui);
    batch.RenameFiles(in);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"Rome_1.JPG", "Rome_2.JPG", "notes.txt"}));
    EXPECT_EQ(dir.read("Rome_2.JPG"), "IMG_2.JPG");
}

// A followed change copies the read with room for its new entries and puts
// only the changed entries of the index right: every name then finds what an
// index built whole over the changed read finds.
TEST(FolderIndex, AChangedCopyFindsWhatAWholeBuildFinds) {
    const std::vector<std::string> start = {"a", "b", "c", "d", "e"};
    struct TChange {
        const char* name;
        std::vector<std::size_t> gone;  // positions marked gone
        std::vector<std::string> added; // entries added at the end
    };
    const TChange rows[] = {
        {"nothing changed", {}, {}},
        {"one removed", {1}, {}},
        {"one added", {}, {"f"}},
        {"a file made again under its name", {2}, {"c"}},
        {"removed, re-made and new at once", {0, 3, 4}, {"d", "g", "h"}},
    };
    auto base = std::make_shared<TFolderSnapshot>();
    for (std::size_t i = 0; i < start.size(); ++i)
        base->Add(start[i], 100 + i, TEntryKind::File);
    const TFolderIndex before(base);
    for (const TChange& row : rows) {
        SCOPED_TRACE(row.name);
        std::size_t bytes = 0;
        for (const std::string& n : row.added)
            bytes += n.size() + 1;
        const std::shared_ptr<TFolderSnapshot> changed =
            TFolderSnapshot::CopyWithRoom(*base, row.added.size(), bytes);
        const char* const buffer = changed->Names.CStr(0);
        for (const std::size_t p : row.gone)
            changed->Kinds[p] = TEntryKind::Gone;
        for (const std::string& n : row.added)
            changed->Add(n, 200, TEntryKind::File);
        EXPECT_EQ(changed->Names.CStr(0), buffer); // the room was there: not copied again
        for (std::size_t i = 0; i < start.size(); ++i)
            EXPECT_EQ(changed->Names[i], start[i]);
        const TFolderIndex followed(changed, before);
        const TFolderIndex whole(changed);
        for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h", "x"})
            EXPECT_EQ(followed.Find(name), whole.Find(name)) << name;
    }
}

// An index whose table has no room left for the added entries is built whole.
TEST(FolderIndex, AChangedCopyWithoutRoomIsBuiltWhole) {
    auto base = std::make_shared<TFolderSnapshot>();
    base->Add("only", 1, TEntryKind::File);
    const TFolderIndex before(base);
    const std::shared_ptr<TFolderSnapshot> changed = TFolderSnapshot::CopyWithRoom(*base, 0, 0);
    for (int i = 0; i < 100; ++i)
        changed->Add("n" + std::to_string(i), 10 + std::uint64_t(i), TEntryKind::File);
    const TFolderIndex followed(changed, before);
    EXPECT_EQ(followed.Find("only"), 0);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(followed.Find("n" + std::to_string(i)), 1 + i);
}
