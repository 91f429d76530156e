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
