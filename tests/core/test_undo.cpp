#include "BatchJournal.h"
#include "Exception.h"
#include "Journal.h"
#include "RenameBatch.h"
#include "ScriptedBatchUi.h"
#include "TempDir.h"
#include "Translations.h"
#include "Undo.h"

#include <QCoreApplication>
#include <QLocale>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

using namespace tamvolo;
using tamvolo::test::ScopedChdir;
using tamvolo::test::TempDir;

namespace {

using ScriptedUi = tamvolo::test::ScriptedBatchUi;

using Names = std::vector<std::string>;

class UndoTest : public ::testing::Test {
protected:
    TempDir dir;
    TempDir state;
    ScopedChdir here{dir.path()};
    ScriptedUi ui;
    TJournal journal{state.path() + "/tamvolo"};
    TBatchJournal recorder{journal};
    TRenameBatch batch{ui};

    UndoTest() { batch.Observer = &recorder; }

    void Rename(const Names& items, const char* find, const char* replace) {
        TRenameInputs in;
        in.Items = items;
        in.Directory = dir.path();
        in.FindPrefix = find;
        in.ReplacePrefix = replace;
        batch.RenameFiles(in);
    }
    void Create(const Names& names) {
        for (const auto& n : names)
            dir.write(n, "content of " + n);
    }
    std::optional<TJournalBatch> Last() const {
        struct stat st {};
        ::stat(dir.path().c_str(), &st);
        return TJournal(journal.Directory()).LastBatchFor(st.st_dev, st.st_ino);
    }
    // Undoes the folder's last batch as the window does, from a fresh read of the journal.
    TUndoResult UndoLast(std::size_t expectCount) {
        auto last = Last();
        EXPECT_TRUE(last);
        if (!last)
            return {};
        TUndo undo(*last);
        EXPECT_EQ(undo.Count(), expectCount);
        TUndoResult r = undo.Run();
        journal.MarkUndone(*last);
        return r;
    }
};

TEST_F(UndoTest, UndoAfterANormalBatchRestoresEveryNameOnce) {
    const Names before = {"IMG_001.JPG", "IMG_002.JPG", "IMG_\xFF.JPG", "notes.txt"};
    Create(before);
    Rename(before, "IMG_", "Rome_");
    ASSERT_EQ(dir.names(), (Names{"Rome_001.JPG", "Rome_002.JPG", "Rome_\xFF.JPG", "notes.txt"}));
    const auto last = Last();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->Folder, dir.path());
    EXPECT_EQ(last->Files.size(), 3u);
    EXPECT_EQ(last->Tried, 3u);

    const TUndoResult r = UndoLast(3);
    EXPECT_EQ(r.Restored, 3u);
    EXPECT_TRUE(r.Skipped.empty());
    EXPECT_EQ(dir.names(), before);
    for (const auto& n : before)
        EXPECT_EQ(dir.read(n), "content of " + n);
    EXPECT_FALSE(journal.CanUndo(last->Device, last->FolderInode));

    // The same batch taken back a second time finds nothing to do.
    TUndo again(*last);
    EXPECT_EQ(again.Count(), 0u);
    const TUndoResult second = again.Run();
    EXPECT_EQ(second.Restored, 0u);
    EXPECT_TRUE(second.Skipped.empty());
    EXPECT_EQ(dir.names(), before);
}

TEST_F(UndoTest, UndoAfterAPartialBatchTakesBackOnlyWhatWasRenamed) {
    // The second file's new name is taken: No stops the batch there.
    const Names items = {"a1", "a2", "a3", "a4"};
    Create(items);
    Create({"b2"});
    ui.answers = {mrNo};
    Rename(items, "a", "b");
    ASSERT_EQ(dir.names(), (Names{"a2", "a3", "a4", "b1", "b2"}));
    EXPECT_EQ(Last()->Tried, 2u);

    const TUndoResult r = UndoLast(1);
    EXPECT_EQ(r.Restored, 1u);
    EXPECT_TRUE(r.Skipped.empty());
    EXPECT_EQ(dir.names(), (Names{"a1", "a2", "a3", "a4", "b2"}));
    EXPECT_EQ(dir.read("b2"), "content of b2");
}

TEST_F(UndoTest, FilesChangedByAnotherProgramAreListedAndNothingIsOverwritten) {
    const Names items = {"a1", "a2", "a3", "a4", "a5"};
    Create(items);
    Rename(items, "a", "b");
    ASSERT_EQ(::rename((dir / "b1").c_str(), (dir / "moved").c_str()), 0); // renamed away
    dir.write("saved", "another file"); // an editor's save replaces b2
    ASSERT_EQ(::rename((dir / "saved").c_str(), (dir / "b2").c_str()), 0);
    dir.write("a3", "a newcomer under the old name");
    ASSERT_EQ(::unlink((dir / "b4").c_str()), 0); // deleted

    const TUndoResult r = UndoLast(2); // b3 (but its old name is taken) and b5
    EXPECT_EQ(r.Restored, 1u);
    ASSERT_EQ(r.Skipped.size(), 4u);
    std::map<std::string, std::string> reasons;
    for (const auto& s : r.Skipped)
        reasons[s.NewName] = s.Reason;
    EXPECT_EQ(reasons["b1"], "no longer found under its new name");
    EXPECT_EQ(reasons["b2"], "its new name now names another file");
    EXPECT_EQ(reasons["b3"], "its old name is taken by another file");
    EXPECT_EQ(reasons["b4"], "no longer found under its new name");
    EXPECT_EQ(dir.names(), (Names{"a3", "a5", "b2", "b3", "moved"}));
    EXPECT_EQ(dir.read("b2"), "another file");
    EXPECT_EQ(dir.read("a3"), "a newcomer under the old name");
    EXPECT_EQ(dir.read("b3"), "content of a3");
    EXPECT_EQ(dir.read("a5"), "content of a5");
}

TEST_F(UndoTest, HardLinkLeftByACutOffRenameIsDropped) {
    // A rename through link and unlink cut off between the two: both names
    // hold the file. Undo takes the new name away and loses nothing.
    Create({"a1"});
    TJournalBatch b;
    struct stat st {};
    ASSERT_EQ(::stat(dir.path().c_str(), &st), 0);
    b.Folder = dir.path();
    b.Device = st.st_dev;
    b.FolderInode = st.st_ino;
    ASSERT_EQ(::stat((dir / "a1").c_str(), &st), 0);
    b.Time = std::time(nullptr);
    b.Files = {{st.st_ino, "a1", "b1"}};
    ASSERT_EQ(::link((dir / "a1").c_str(), (dir / "b1").c_str()), 0);
    TUndo undo(b);
    EXPECT_EQ(undo.Count(), 1u);
    EXPECT_EQ(undo.Run().Restored, 1u);
    EXPECT_EQ(dir.names(), Names{"a1"});
    EXPECT_EQ(dir.read("a1"), "content of a1");
}

TEST_F(UndoTest, FilesMovedIntoASubfolderComeBack) {
    dir.mkdir("old");
    Create({"a1", "a2"});
    Rename({"a1", "a2"}, "a", "old/b");
    ASSERT_EQ(dir.names(), Names{"old"});
    EXPECT_EQ(UndoLast(2).Restored, 2u);
    EXPECT_EQ(dir.names(), (Names{"a1", "a2", "old"}));
    EXPECT_EQ(dir.read("a2"), "content of a2");
}

TEST_F(UndoTest, AFileMadeAfterTheBatchIsNotTakenForOneItRenamed) {
    // Deleted and made again, a file may get the inode number of the one the
    // batch renamed; its birth tells the two apart where the file system
    // keeps it. The batch here began an hour before b1 was made.
    Create({"b1"});
    struct statx stx {};
    ASSERT_EQ(::statx(AT_FDCWD, (dir / "b1").c_str(), 0, STATX_INO | STATX_BTIME, &stx), 0);
    if (!(stx.stx_mask & STATX_BTIME))
        GTEST_SKIP() << "this file system keeps no birth times";
    struct stat st {};
    ASSERT_EQ(::stat(dir.path().c_str(), &st), 0);
    TJournalBatch b;
    b.Folder = dir.path();
    b.Device = st.st_dev;
    b.FolderInode = st.st_ino;
    b.Time = std::time(nullptr) - 3600;
    b.Files = {{stx.stx_ino, "a1", "b1"}};
    TUndo undo(b);
    const TUndoResult r = undo.Run();
    EXPECT_EQ(r.Restored, 0u);
    ASSERT_EQ(r.Skipped.size(), 1u);
    EXPECT_EQ(r.Skipped[0].Reason, "its new name now names another file");
    EXPECT_EQ(dir.names(), Names{"b1"});

    b.Time = std::time(nullptr);
    EXPECT_EQ(TUndo(b).Run().Restored, 1u) << "made before the batch: renamed back";
    EXPECT_EQ(dir.names(), Names{"a1"});
}

TEST_F(UndoTest, RefusesAFolderWhosePathNowNamesAnotherFolder) {
    Create({"a1"});
    Rename({"a1"}, "a", "b");
    auto last = Last();
    ASSERT_TRUE(last);
    last->FolderInode += 1;
    EXPECT_THROW(TUndo{*last}, Exception);
}

TEST_F(UndoTest, CancelStopsAfterTheCurrentFileAndUndoTakesBackTheDoneOnes) {
    const Names items = {"a1", "a2", "a3", "a4"};
    Create(items);
    ui.cancelBefore = 2;
    Rename(items, "a", "b");
    EXPECT_EQ(ui.progress, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(dir.names(), (Names{"a3", "a4", "b1", "b2"}));
    EXPECT_EQ(Last()->Tried, 2u);
    EXPECT_EQ(UndoLast(2).Restored, 2u);
    EXPECT_EQ(dir.names(), items);
}

TEST_F(UndoTest, UndoProgressCanBeCancelledAndResumed) {
    const Names items = {"a1", "a2", "a3"};
    Create(items);
    Rename(items, "a", "b");
    auto last = Last();
    ASSERT_TRUE(last);
    {
        TUndo undo(*last);
        std::vector<std::string> seen;
        const TUndoResult r = undo.Run([&](std::size_t done, std::size_t, const std::string& n) {
            seen.push_back(n);
            return done < 1;
        });
        EXPECT_TRUE(r.Cancelled);
        EXPECT_EQ(r.Restored, 1u);
        EXPECT_EQ(seen, (Names{"b3", "b2"})) << "the last renamed file goes back first";
    }
    EXPECT_EQ(UndoLast(2).Restored, 2u);
    EXPECT_EQ(dir.names(), items);
}

TEST_F(UndoTest, UnwritableJournalAsksBeforeRenaming) {
    TJournal blocked("/proc/tamvolo-cannot-be-here");
    TBatchJournal blockedRecorder(blocked);
    batch.Observer = &blockedRecorder;
    Create({"a1"});
    Rename({"a1"}, "a", "b");
    ASSERT_EQ(ui.journalQuestions.size(), 1u);
    EXPECT_EQ(dir.names(), Names{"a1"}) << "No: nothing renamed";
    ui.proceedWithoutJournal = true;
    Rename({"a1"}, "a", "b");
    EXPECT_EQ(dir.names(), Names{"b1"});
}

TEST(UndoQuestion, CountsTheFilesAndNamesTheFolder) {
    // As the program starts: English plural forms come from a catalogue too.
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    InstallTranslations(QLocale::c());
    EXPECT_EQ(UndoQuestion(240, "/home/ann/photos"),
              "Undo the renaming of 240 files in /home/ann/photos?");
    EXPECT_EQ(UndoQuestion(1, "/tmp"), "Undo the renaming of 1 file in /tmp?");
}

} // namespace
