#include "BatchJournal.h"
#include "Exception.h"
#include "Journal.h"
#include "OwnedFd.h"
#include "RenameBatch.h"
#include "ScriptedBatchUi.h"
#include "TempDir.h"
#include "Translations.h"
#include "Undo.h"

#include <QCoreApplication>
#include <QLocale>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace tamvolo;
using tamvolo::test::ScopedChdir;
using tamvolo::test::TempDir;

namespace {

using ScriptedUi = tamvolo::test::ScriptedBatchUi;

using Names = std::vector<std::string>;

// A batch that begins now: every file made so far was born before it.
void BeginsNow(TJournalBatch& b) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    b.Time = now.tv_sec;
    b.TimeNanoseconds = std::uint32_t(now.tv_nsec);
}

// A batch of the folder open as fd, begun now, its files still to be added.
TJournalBatch BatchOf(const std::string& folder, int fd) {
    struct stat st {};
    EXPECT_EQ(::fstat(fd, &st), 0) << folder;
    TJournalBatch b;
    b.Folder = folder;
    b.Device = st.st_dev;
    b.FolderInode = st.st_ino;
    BeginsNow(b);
    return b;
}

TOwnedFd OpenFolder(const std::string& path) {
    return TOwnedFd(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

class UndoTest : public ::testing::Test {
protected:
    TempDir dir;
    TempDir state;
    ScopedChdir here{dir.path()};
    ScriptedUi ui;
    TJournal journal{state.path() + "/tamvolo"};
    TBatchJournal recorder{journal};
    TRenameBatch batch{ui};

    const TOwnedFd folder = OpenFolder(dir.path());
    const int folderFd = folder.Get();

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
    // Makes the file and gives its inode and birth; none where the file
    // system keeps no birth times.
    std::optional<struct statx> CreateWithBirth(const std::string& name) {
        Create({name});
        struct statx stx {};
        EXPECT_EQ(::statx(AT_FDCWD, (dir / name).c_str(), 0, STATX_INO | STATX_BTIME, &stx), 0);
        if (!(stx.stx_mask & STATX_BTIME))
            return std::nullopt;
        return stx;
    }
    // A batch of the test's folder, begun now.
    TJournalBatch FolderBatch() const { return BatchOf(dir.path(), folderFd); }
    // What undo finds, from a fresh read of the journal, as after a restart.
    TUndoChoice Choose() const { return ChooseBatch(TJournal(journal.Directory()), folderFd); }
    std::optional<TJournalBatch> Last() const { return Choose().Batch; }
    // Undoes the folder's last batch as the window does.
    TUndoResult UndoLast(std::size_t expectCount) {
        auto last = Last();
        EXPECT_TRUE(last);
        if (!last)
            return {};
        TUndo undo(*last, folderFd);
        EXPECT_EQ(undo.Count(), expectCount);
        TUndoResult r = undo.Run();
        journal.MarkUndone(*last);
        return r;
    }
};

// The journal keeps each file's old name and the new name the rule made of
// it, and the folder the new names lead into, as the batch renamed them.
TEST_F(UndoTest, TheJournalKeepsTheNewNamesTheRuleMade) {
    dir.mkdir("sub");
    Create({"IMG_1.jpg", "IMG_2.jpg", "notes.txt"});
    Rename({"IMG_1.jpg", "notes.txt", "IMG_2.jpg"}, "IMG_", "sub/R_");
    const auto last = Last();
    ASSERT_TRUE(last);
    std::vector<std::pair<std::string, std::string>> files;
    for (const TJournalFile& f : last->Files)
        files.emplace_back(f.OldName, f.NewName);
    EXPECT_EQ(files, (std::vector<std::pair<std::string, std::string>>{
                         {"IMG_1.jpg", "sub/R_1.jpg"}, {"IMG_2.jpg", "sub/R_2.jpg"}}));
    EXPECT_EQ(last->NewNameFolder, "sub/");
    EXPECT_EQ(dir.read("sub/R_2.jpg"), "content of IMG_2.jpg");
}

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
    EXPECT_EQ(Choose().Kind, TUndoChoice::TKind::Nothing);

    // The same batch taken back a second time finds nothing to do.
    TUndo again(*last, folderFd);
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
    TJournalBatch b = FolderBatch();
    struct stat st {};
    ASSERT_EQ(::stat((dir / "a1").c_str(), &st), 0);
    b.Files = {{st.st_ino, "a1", "b1"}};
    ASSERT_EQ(::link((dir / "a1").c_str(), (dir / "b1").c_str()), 0);
    TUndo undo(b, folderFd);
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
    const std::optional<struct statx> born = CreateWithBirth("b1");
    if (!born)
        GTEST_SKIP() << "this file system keeps no birth times";
    const struct statx& stx = *born;
    TJournalBatch b = FolderBatch();
    b.Time = std::time(nullptr) - 3600;
    b.TimeNanoseconds = 0;
    b.Files = {{stx.stx_ino, "a1", "b1"}};
    TUndo undo(b, folderFd);
    const TUndoResult r = undo.Run();
    EXPECT_EQ(r.Restored, 0u);
    ASSERT_EQ(r.Skipped.size(), 1u);
    EXPECT_EQ(r.Skipped[0].Reason, "its new name now names another file");
    EXPECT_EQ(dir.names(), Names{"b1"});

    BeginsNow(b);
    EXPECT_EQ(TUndo(b, folderFd).Run().Restored, 1u) << "made before the batch: renamed back";
    EXPECT_EQ(dir.names(), Names{"a1"});
}

TEST_F(UndoTest, RefusesAFolderWhosePathNowNamesAnotherFolder) {
    Create({"a1"});
    Rename({"a1"}, "a", "b");
    auto last = Last();
    ASSERT_TRUE(last);
    last->FolderInode += 1;
    EXPECT_THROW((TUndo{*last, folderFd}), Exception);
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
        TUndo undo(*last, folderFd);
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

TEST_F(UndoTest, JournalKeepsTheAbsolutePathAndAMovedFolderIsStillFound) {
    Create({"a1", "a2"});
    TRenameInputs in;
    in.Items = {"a1", "a2"};
    in.Directory = "."; // as typed on a command line
    in.FindPrefix = "a";
    in.ReplacePrefix = "b";
    batch.RenameFiles(in);
    ASSERT_TRUE(Last());
    EXPECT_EQ(Last()->Folder, dir.path());

    // Moved, and named by its new path from elsewhere.
    const std::string moved = dir.path() + "-moved";
    ASSERT_EQ(::rename(dir.path().c_str(), moved.c_str()), 0);
    {
        ScopedChdir away("/");
        const TOwnedFd fd = OpenFolder(moved);
        TUndoChoice choice = ChooseBatch(journal, fd.Get());
        ASSERT_EQ(choice.Kind, TUndoChoice::TKind::Ready);
        EXPECT_EQ(TUndo(*choice.Batch, fd.Get()).Run().Restored, 2u);
    }
    ASSERT_EQ(::rename(moved.c_str(), dir.path().c_str()), 0);
    EXPECT_EQ(dir.names(), (Names{"a1", "a2"}));
}

TEST_F(UndoTest, BatchesThatRenamedNothingDoNotHideTheOneBefore) {
    Create({"a1", "a2"});
    Rename({"a1", "a2"}, "a", "b");
    const std::string real = Last()->Path;
    Create({"c1"});
    Rename({"b1", "b2"}, "", ""); // every name unchanged
    ui.answers = {mrNo};
    Rename({"c1"}, "c", "b"); // its only file fails: b1 is taken
    // Cut off before its first rename, as by a kill.
    {
        TJournal writer(journal.Directory());
        TJournalBatch cut = FolderBatch();
        struct stat st {};
        ASSERT_EQ(::stat((dir / "b1").c_str(), &st), 0);
        cut.Files = {{st.st_ino, "b1", "z1"}};
        ASSERT_TRUE(writer.Begin(cut));
    }
    const TUndoChoice choice = Choose();
    ASSERT_EQ(choice.Kind, TUndoChoice::TKind::Ready);
    EXPECT_EQ(choice.Batch->Path, real);
    EXPECT_EQ(UndoLast(2).Restored, 2u);
    EXPECT_EQ(dir.names(), (Names{"a1", "a2", "c1"}));
}

TEST_F(UndoTest, UndoWaitsForABatchRunningInTheFolder) {
    Create({"a1", "a2", "a3"});
    Rename({"a1", "a2", "a3"}, "a", "b");
    TUndoChoice during;
    bool busy = false;
    ui.onProgress = [&](std::size_t done) {
        if (done != 1)
            return;
        busy = TFolderLock(folderFd, TFolderLock::TKind::Undo).Busy();
        during = Choose();
    };
    Rename({"b1", "b2", "b3"}, "b", "c");
    EXPECT_TRUE(busy) << "the folder is held while the batch runs";
    EXPECT_EQ(during.Kind, TUndoChoice::TKind::Running) << "not the batch before";
    EXPECT_FALSE(TFolderLock(folderFd, TFolderLock::TKind::Undo).Busy()) << "let go at its end";
    EXPECT_EQ(UndoLast(3).Restored, 3u);
    EXPECT_EQ(dir.names(), (Names{"b1", "b2", "b3"}));

    // And a batch does not start renaming while an undo holds the folder.
    const TFolderLock undoing(folderFd, TFolderLock::TKind::Undo);
    Rename({"b1"}, "b", "d");
    ASSERT_EQ(ui.journalQuestions.size(), 1u);
    EXPECT_EQ(ui.journalQuestions[0], "The batch cannot be written to the undo journal (an undo "
                                      "is running in this folder).\rRename without a way to undo "
                                      "it?");
    EXPECT_EQ(dir.names(), (Names{"b1", "b2", "b3"}));
    // Nor does a second undo: it says who holds the folder.
    const TFolderLock second(folderFd, TFolderLock::TKind::Undo);
    EXPECT_TRUE(second.Busy());
    const TUndoChoice choice = ChooseBatch(journal, folderFd, second);
    EXPECT_EQ(choice.Kind, TUndoChoice::TKind::Undoing);
    EXPECT_EQ(StillRunning("/f", choice.Kind), "another undo is running in /f");
    EXPECT_EQ(StillRunning("/f", TUndoChoice::TKind::Running),
              "a batch is still renaming files in /f; undo it once it has ended");
}

TEST_F(UndoTest, RecordsThatAreNotNamesWithinTheFolderAreRefusedBeforeAnythingMoves) {
    // dir/inner is the batch's folder; its parent holds a file of the user's.
    dir.mkdir("inner");
    dir.mkdir("sub");
    dir.write("victim", "the user's");
    dir.write("inner/b1", "one");
    dir.write("inner/b2", "two");
    ASSERT_EQ(::mkdir((dir / "inner/sub").c_str(), 0755), 0);
    dir.write("inner/sub/b3", "three");
    ASSERT_EQ(::symlink(dir.path().c_str(), (dir / "inner/up").c_str()), 0);
    const auto inode = [&](const std::string& name) {
        struct stat st {};
        EXPECT_EQ(::lstat((dir / name).c_str(), &st), 0) << name;
        return std::uint64_t(st.st_ino);
    };
    const TOwnedFd inner = OpenFolder(dir / "inner");
    TJournalBatch b = BatchOf(dir / "inner", inner.Get());
    b.NewNameFolder = "sub/";
    b.Files = {
        {inode("inner/b1"), "../stolen", "b1"},
        {inode("inner/b1"), "/tmp/stolen", "b1"},
        {inode("victim"), "a2", "../victim"},
        {inode("victim"), "a3", "up/victim"},
        {inode("inner/b2"), ".", "b2"},
        {inode("inner/b2"), "..", "b2"},
        {inode("inner/b2"), std::string("a\0b", 3), "b2"},
        {inode("inner/b2"), "a2", "b2/."},
        {inode("inner/sub/b3"), "a3", "sub/b3"}, // the batch's own prefix: fine
    };
    TUndo undo(b, inner.Get());
    EXPECT_EQ(undo.Count(), 1u);
    ASSERT_EQ(undo.Missing().size(), 8u);
    for (const TUndoSkip& skip : undo.Missing())
        EXPECT_EQ(skip.Reason, "its record in the journal is not a name within the folder");
    const TUndoResult r = undo.Run();
    EXPECT_EQ(r.Restored, 1u);
    EXPECT_EQ(r.Skipped.size(), 8u);
    EXPECT_EQ(dir.names(), (Names{"inner", "sub", "victim"}));
    EXPECT_EQ(dir.read("victim"), "the user's");
    EXPECT_EQ(dir.read("inner/b1"), "one");
    EXPECT_EQ(dir.read("inner/a3"), "three");
}

TEST_F(UndoTest, AUsersOwnHardLinkIsLeftAlone) {
    Create({"a1", "a2"});
    Rename({"a1", "a2"}, "a", "b");
    ASSERT_EQ(::link((dir / "b2").c_str(), (dir / "a2").c_str()), 0); // ln b2 a2
    auto last = Last();
    ASSERT_TRUE(last);
    TUndo undo(*last, folderFd);
    EXPECT_EQ(undo.Count(), 1u);
    ASSERT_EQ(undo.Missing().size(), 1u);
    EXPECT_EQ(undo.Missing()[0].NewName, "b2");
    EXPECT_EQ(undo.Missing()[0].Reason, "its old name is another link to the same file");
    EXPECT_EQ(undo.Run().Restored, 1u);
    EXPECT_EQ(dir.names(), (Names{"a1", "a2", "b2"}));
    EXPECT_EQ(dir.read("b2"), "content of a2");
}

TEST_F(UndoTest, BirthIsComparedWithTheBatchTimeToTheNanosecond) {
    const std::optional<struct statx> born = CreateWithBirth("b1");
    if (!born)
        GTEST_SKIP() << "this file system keeps no birth times";
    const struct statx& stx = *born;
    TJournalBatch b = FolderBatch();
    b.Files = {{stx.stx_ino, "a1", "b1"}};
    // One nanosecond before the file's birth, then the very moment.
    timespec before{stx.stx_btime.tv_sec, stx.stx_btime.tv_nsec};
    if (before.tv_nsec == 0) {
        before.tv_sec -= 1;
        before.tv_nsec = 999999999;
    } else {
        before.tv_nsec -= 1;
    }
    b.Time = before.tv_sec;
    b.TimeNanoseconds = std::uint32_t(before.tv_nsec);
    EXPECT_EQ(TUndo(b, folderFd).Run().Restored, 0u) << "born after the batch began";
    EXPECT_EQ(dir.names(), Names{"b1"});
    b.Time = stx.stx_btime.tv_sec;
    b.TimeNanoseconds = stx.stx_btime.tv_nsec;
    EXPECT_EQ(TUndo(b, folderFd).Run().Restored, 1u);
    EXPECT_EQ(dir.names(), Names{"a1"});
}

TEST_F(UndoTest, AFileMadeJustAfterTheBatchIsNeverMoved) {
    // The user deletes a renamed file and makes a new one under its name at
    // once; the new file often gets the deleted one's inode number.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        Create({"a1", "a2", "a3"});
        Rename({"a1", "a2", "a3"}, "a", "b");
        ASSERT_EQ(::unlink((dir / "b2").c_str()), 0);
        dir.write("b2", "new");
        auto last = Last();
        ASSERT_TRUE(last);
        const TUndoResult r = TUndo(*last, folderFd).Run();
        journal.MarkUndone(*last);
        EXPECT_EQ(r.Restored, 2u);
        EXPECT_EQ(dir.names(), (Names{"a1", "a3", "b2"}));
        EXPECT_EQ(dir.read("b2"), "new");
        for (const std::string& n : dir.names())
            ::unlink((dir / n).c_str());
        if (HasFailure())
            break;
    }
}

TEST_F(UndoTest, MissingRecordsAreCounted) {
    Create({"a1", "a2", "a3"});
    Rename({"a1", "a2", "a3"}, "a", "b");
    auto last = Last();
    ASSERT_TRUE(last);
    // The third file's record damaged: the read stops before it.
    const std::size_t third = EncodeJournal([&] {
                                  TJournalBatch two = *last;
                                  two.Files.pop_back();
                                  two.Tried.reset();
                                  return two;
                              }())
                                  .size();
    {
        const TOwnedFd fd(::open(last->Path.c_str(), O_WRONLY));
        ASSERT_EQ(::pwrite(fd.Get(), "\xFF", 1, off_t(third + 12)), 1);
    }
    last = Last();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->Planned, 3u);
    TUndo undo(*last, folderFd);
    EXPECT_EQ(undo.Unread(), 1u);
    EXPECT_EQ(UnreadRecords(undo.Unread(), last->Planned),
              "1 of 3 files could not be read from the journal");
    EXPECT_EQ(undo.Run().Restored, 2u);
    EXPECT_EQ(dir.names(), (Names{"a1", "a2", "b3"}));
}

TEST_F(UndoTest, BatchRenamedWithoutAJournalLeavesNoPartOfOne) {
    // The state folder's file system full: the plan cannot be written whole.
    // The user renames all the same; no partial plan may pass for a batch.
    Create({"a1", "a2", "a3"});
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{40, 40};
        ::setrlimit(RLIMIT_FSIZE, &small);
        ui.proceedWithoutJournal = true;
        Rename({"a1", "a2", "a3"}, "a", "b");
        ::_exit(ui.journalQuestions.size() == 1 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(dir.names(), (Names{"b1", "b2", "b3"}));
    EXPECT_EQ(Choose().Kind, TUndoChoice::TKind::Nothing);
    if (DIR* d = ::opendir(journal.Directory().c_str())) {
        while (dirent* e = ::readdir(d))
            EXPECT_TRUE(e->d_name[0] == '.') << e->d_name << " left in the state folder";
        ::closedir(d);
    }
}

// Where a folder's inode numbers last only while its file system is mounted
// (sshfs, FAT and exFAT through FUSE), the journal keeps each file's size and
// time, and after a remount the numbers may name other files. Simulated here
// with numbers that are wrong on purpose.
TEST_F(UndoTest, AfterARemountFilesAreKnownByTheirLookAndNothingElseMoves) {
    Create({"a1", "a2", "a3", "a4", "b2"});
    const timespec sameTime[2] = {{1700000000, 0}, {1700000000, 0}};
    for (const char* name : {"a1", "a2", "a3", "a4", "b2"})
        ASSERT_EQ(::utimensat(AT_FDCWD, (dir / name).c_str(), sameTime, 0), 0);
    const auto lookOf = [&](const char* name) {
        struct stat st {};
        EXPECT_EQ(::stat((dir / name).c_str(), &st), 0);
        return TFileLook{std::uint64_t(st.st_size), st.st_mtim.tv_sec,
                         std::uint32_t(st.st_mtim.tv_nsec)};
    };
    TJournalBatch b = FolderBatch();
    // The numbers the previous mount gave; now each names another file or none.
    b.Files = {{7, "a1", "b1", lookOf("a1")},
               {8, "a2", "b2", lookOf("a2")},
               {9, "a3", "b3", lookOf("a3")},
               {10, "a4", "b4", lookOf("a4")}};
    // a2 failed: b2 was taken by a file of the same size and time.
    b.Tried = 4;
    b.Renamed = 3;
    b.NotRenamed = std::vector<std::uint64_t>{1};
    b.EndTime = b.Time + 1;
    ASSERT_EQ(::rename((dir / "a1").c_str(), (dir / "b1").c_str()), 0);
    ASSERT_EQ(::rename((dir / "a3").c_str(), (dir / "b3").c_str()), 0);
    ASSERT_EQ(::rename((dir / "a4").c_str(), (dir / "b4").c_str()), 0);
    // fusefat writes the time of the rename as the file's time.
    const timespec duringTheBatch[2] = {{b.Time, 0}, {b.Time, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "b4").c_str(), duringTheBatch, 0), 0);
    ::unlink((dir / "a2").c_str()); // its old name is free: still b2 must stay
    dir.write("b3", "changed since the batch, longer than before");

    TUndo undo(b, folderFd);
    EXPECT_EQ(undo.Count(), 2u);
    const TUndoResult r = undo.Run();
    EXPECT_EQ(r.Restored, 2u);
    ASSERT_EQ(r.Skipped.size(), 1u);
    EXPECT_EQ(r.Skipped[0].NewName, "b3");
    EXPECT_EQ(r.Skipped[0].Reason,
              "its new name now names another file, or one changed since the batch");
    EXPECT_EQ(dir.names(), (Names{"a1", "a4", "b2", "b3"}));
    EXPECT_EQ(dir.read("a1"), "content of a1");
    EXPECT_EQ(dir.read("b2"), "content of b2");
}

TEST_F(UndoTest, FilesTheBatchTriedButDidNotRenameStayWhereTheyAre) {
    // b2 was there before the batch, a second name of a2: the batch's rename
    // of a2 failed. Undo knows it from the journal: nothing to take back,
    // nothing to list, the user's own link stays.
    Create({"a1", "a2"});
    ASSERT_EQ(::link((dir / "a2").c_str(), (dir / "b2").c_str()), 0);
    ui.answers = {mrYes};
    Rename({"a1", "a2"}, "a", "b");
    ASSERT_EQ(dir.names(), (Names{"a2", "b1", "b2"}));
    const auto last = Last();
    ASSERT_TRUE(last && last->NotRenamed);
    EXPECT_EQ(*last->NotRenamed, std::vector<std::uint64_t>{1});
    const TUndoResult r = UndoLast(1);
    EXPECT_EQ(r.Restored, 1u);
    EXPECT_TRUE(r.Skipped.empty());
    EXPECT_EQ(dir.names(), (Names{"a1", "a2", "b2"}));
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
