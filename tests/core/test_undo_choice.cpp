// What undo offers for a folder, read without the batches' files, against
// the same choice read with them: the answer must never differ.

#include "Journal.h"
#include "JournalFormat.h"
#include "OwnedFd.h"
#include "RowName.h"
#include "TempDir.h"
#include "Undo.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <sys/stat.h>
#include <thread>

using namespace tamvolo;
using tamvolo::test::TempDir;

namespace {

// Enough files, with long enough names, that a plan outgrows the first read
// of a journal file (64 KiB) several times over: the rest is read piece by
// piece, records across the pieces.
constexpr std::size_t Planned = 2000;
const std::string LongPart(100, 'x');
// A file record well past the first read.
constexpr std::size_t LateRecord = 1500;
// The files a cut-off batch renamed before it stopped.
constexpr std::size_t RenamedBeforeTheCut = 5;
// How much of a journal file is read at a time past its first read.
constexpr std::size_t Piece = 64 * 1024;
// Where a journal cut off at a piece join ends.
constexpr std::size_t CutAtAJoin = 5 * Piece;

std::string OldName(std::size_t i) {
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%05zu", i);
    return name + LongPart + ".jpg";
}
std::string NewName(std::size_t i) {
    char name[32];
    std::snprintf(name, sizeof name, "Rome_%05zu", i);
    return name + LongPart + ".jpg";
}

// How the newest journal file of the row is left.
enum class TNewest {
    None,                   // there is none
    RenamedAll,             // ended, every file renamed
    RenamedNone,            // ended, nothing renamed
    Undone,                 // ended, then undone
    Running,                // its batch still holds it
    Empty,                  // no bytes at all
    HeaderDamaged,          // its first bytes overwritten
    LargerThanItsPlan,      // a plan of one file, then a megabyte
    NamesAnotherFolder,     // its batch record names another folder than its file name
    OtherFoldersBatch,      // a whole batch of another folder
    CutOffInARecord,        // ends inside a file record past the first read
    CutOffBeforeTheEnd,     // the whole plan, no end mark
    CutOffAtAPieceJoin,     // ends at CutAtAJoin, inside a file record
    EndMarkCutOff,          // the end mark's last byte missing
    RecordDamaged,          // a byte of a late file record flipped, the end mark after it
    MoreRecordsThanPlanned, // one file record more than the plan announced, then the end mark
    GarbageAfterTheEnd,     // ended, then bytes that are no record
};

// Where the newest batch's files stand on the disk.
enum class TOnDisk {
    AllUnderOldNames, // never renamed
    FirstRenamed,     // the first few under their new names
    FirstGone,        // the first file under neither name
    OneRenamed,       // only the file whose record holds the byte at renamedAt
    LastRenamed,      // only the last file of the plan
};

struct TChoiceRow {
    const char* name;
    bool older; // an older batch of the folder that renamed its files
    TNewest newest;
    TOnDisk onDisk = TOnDisk::AllUnderOldNames;
    std::size_t renamedAt = 0; // for OneRenamed: a byte of the journal file
    TUndoChoice::TKind kind;
    bool olderChosen = false;
    const char* problem = "";
};

const TChoiceRow ChoiceRows[] = {
    {.name = "no journal",
     .older = false,
     .newest = TNewest::None,
     .kind = TUndoChoice::TKind::Nothing},
    {.name = "ended with renames",
     .older = false,
     .newest = TNewest::RenamedAll,
     .kind = TUndoChoice::TKind::Ready},
    {.name = "ended with renames over an older batch",
     .older = true,
     .newest = TNewest::RenamedAll,
     .kind = TUndoChoice::TKind::Ready},
    {.name = "ended with nothing renamed hides no older batch",
     .older = true,
     .newest = TNewest::RenamedNone,
     .kind = TUndoChoice::TKind::Ready,
     .olderChosen = true},
    {.name = "ended with nothing renamed, nothing older",
     .older = false,
     .newest = TNewest::RenamedNone,
     .kind = TUndoChoice::TKind::Nothing},
    {.name = "undone, over an older batch",
     .older = true,
     .newest = TNewest::Undone,
     .kind = TUndoChoice::TKind::Nothing},
    {.name = "running",
     .older = true,
     .newest = TNewest::Running,
     .kind = TUndoChoice::TKind::Running},
    {.name = "empty file",
     .older = true,
     .newest = TNewest::Empty,
     .kind = TUndoChoice::TKind::Unreadable,
     .problem = "it is empty"},
    {.name = "header damaged",
     .older = true,
     .newest = TNewest::HeaderDamaged,
     .kind = TUndoChoice::TKind::Unreadable,
     .problem = "its header is damaged"},
    {.name = "larger than its plan",
     .older = true,
     .newest = TNewest::LargerThanItsPlan,
     .kind = TUndoChoice::TKind::Unreadable,
     .problem = "it is larger than a plan of 1 files can be"},
    {.name = "names another folder than its file name",
     .older = true,
     .newest = TNewest::NamesAnotherFolder,
     .kind = TUndoChoice::TKind::Unreadable,
     .problem = "it names another folder than its file name"},
    {.name = "another folder's batch is passed over",
     .older = true,
     .newest = TNewest::OtherFoldersBatch,
     .kind = TUndoChoice::TKind::Ready,
     .olderChosen = true},
    {.name = "cut off in a record, files renamed",
     .older = true,
     .newest = TNewest::CutOffInARecord,
     .onDisk = TOnDisk::FirstRenamed,
     .kind = TUndoChoice::TKind::Ready},
    {.name = "cut off in a record, nothing renamed, over an older batch",
     .older = true,
     .newest = TNewest::CutOffInARecord,
     .kind = TUndoChoice::TKind::Ready,
     .olderChosen = true},
    {.name = "cut off in a record, nothing renamed, nothing older",
     .older = false,
     .newest = TNewest::CutOffInARecord,
     .kind = TUndoChoice::TKind::Nothing},
    {.name = "cut off in a record, a file gone",
     .older = true,
     .newest = TNewest::CutOffInARecord,
     .onDisk = TOnDisk::FirstGone,
     .kind = TUndoChoice::TKind::Ready},
    {.name = "cut off before its end mark, files renamed",
     .older = false,
     .newest = TNewest::CutOffBeforeTheEnd,
     .onDisk = TOnDisk::FirstRenamed,
     .kind = TUndoChoice::TKind::Ready},
    {.name = "cut off before its end mark, nothing renamed",
     .older = true,
     .newest = TNewest::CutOffBeforeTheEnd,
     .kind = TUndoChoice::TKind::Ready,
     .olderChosen = true},
    {.name = "end mark cut off, nothing renamed",
     .older = true,
     .newest = TNewest::EndMarkCutOff,
     .kind = TUndoChoice::TKind::Ready,
     .olderChosen = true},
    {.name = "end mark cut off, files renamed",
     .older = true,
     .newest = TNewest::EndMarkCutOff,
     .onDisk = TOnDisk::FirstRenamed,
     .kind = TUndoChoice::TKind::Ready},
    // The end mark after a damaged record is never reached: the batch counts
    // as cut off there.
    {.name = "a late record damaged, nothing renamed",
     .older = true,
     .newest = TNewest::RecordDamaged,
     .kind = TUndoChoice::TKind::Ready,
     .olderChosen = true},
    {.name = "a late record damaged, files renamed",
     .older = true,
     .newest = TNewest::RecordDamaged,
     .onDisk = TOnDisk::FirstRenamed,
     .kind = TUndoChoice::TKind::Ready},
    {.name = "more records than planned, nothing renamed",
     .older = true,
     .newest = TNewest::MoreRecordsThanPlanned,
     .kind = TUndoChoice::TKind::Ready,
     .olderChosen = true},
    {.name = "garbage after the end mark",
     .older = true,
     .newest = TNewest::GarbageAfterTheEnd,
     .kind = TUndoChoice::TKind::Ready},
    // The files of a cut-off batch are searched up to the first one renamed:
    // early, late, across the joins of the pieces read, or none.
    {.name = "cut off before its end mark, only a file across a piece join renamed",
     .older = true,
     .newest = TNewest::CutOffBeforeTheEnd,
     .onDisk = TOnDisk::OneRenamed,
     .renamedAt = 3 * Piece,
     .kind = TUndoChoice::TKind::Ready},
    {.name = "cut off before its end mark, only the last file renamed",
     .older = true,
     .newest = TNewest::CutOffBeforeTheEnd,
     .onDisk = TOnDisk::LastRenamed,
     .kind = TUndoChoice::TKind::Ready},
    {.name = "cut off at a piece join, files renamed",
     .older = true,
     .newest = TNewest::CutOffAtAPieceJoin,
     .onDisk = TOnDisk::FirstRenamed,
     .kind = TUndoChoice::TKind::Ready},
    {.name = "cut off at a piece join, only the last whole record's file renamed",
     .older = true,
     .newest = TNewest::CutOffAtAPieceJoin,
     .onDisk = TOnDisk::OneRenamed,
     .renamedAt = CutAtAJoin - 300,
     .kind = TUndoChoice::TKind::Ready},
    // Its record is cut off: the batch never got to it.
    {.name = "cut off at a piece join, only the file of the cut record renamed",
     .older = true,
     .newest = TNewest::CutOffAtAPieceJoin,
     .onDisk = TOnDisk::OneRenamed,
     .renamedAt = CutAtAJoin - 1,
     .kind = TUndoChoice::TKind::Ready,
     .olderChosen = true},
    {.name = "cut off at a piece join, nothing renamed, nothing older",
     .older = false,
     .newest = TNewest::CutOffAtAPieceJoin,
     .kind = TUndoChoice::TKind::Nothing},
    {.name = "cut off at a piece join, only the last file renamed, nothing older",
     .older = false,
     .newest = TNewest::CutOffAtAPieceJoin,
     .onDisk = TOnDisk::LastRenamed,
     .kind = TUndoChoice::TKind::Nothing},
};

void PrintTo(const TChoiceRow& row, std::ostream* out) {
    *out << row.name;
}

class UndoChoiceFixture : public ::testing::Test {
protected:
    TempDir dir;
    TempDir state;
    TJournal journal{state.path() + "/tamvolo"};
    const TOwnedFd folder{::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
    struct stat folderStat {};
    std::vector<std::uint64_t> inodes; // of the files IMG_00000xx...x.jpg ...
    std::unique_ptr<TJournal> running; // the writer of a batch still running

    UndoChoiceFixture() {
        EXPECT_EQ(::fstat(folder.Get(), &folderStat), 0);
        for (std::size_t i = 0; i < Planned; ++i) {
            dir.write(OldName(i), "file " + std::to_string(i));
            struct stat st {};
            EXPECT_EQ(::stat((dir / OldName(i)).c_str(), &st), 0);
            inodes.push_back(st.st_ino);
        }
    }

    TJournalBatch Plan(std::size_t files) const {
        TJournalBatch b;
        b.Folder = dir.path();
        b.Device = folderStat.st_dev;
        b.FolderInode = folderStat.st_ino;
        b.Time = 1700000000;
        for (std::size_t i = 0; i < files; ++i)
            b.Files.push_back({inodes[i], OldName(i), NewName(i)});
        return b;
    }
    std::string Ended(std::uint64_t renamed) const {
        TJournalBatch b = Plan(Planned);
        b.Tried = Planned;
        b.Renamed = renamed;
        return EncodeJournal(b);
    }
    // Where file record i begins in a plan's bytes.
    std::size_t RecordAt(std::size_t i) const { return EncodeJournal(Plan(i)).size(); }
    // The file whose record holds the byte at offset; every record is as
    // long as the others.
    std::size_t FileAtByte(std::size_t offset) const {
        const std::size_t first = RecordAt(0);
        const std::size_t i = (offset - first) / (RecordAt(1) - first);
        EXPECT_LE(RecordAt(i), offset);
        EXPECT_GT(RecordAt(i + 1), offset);
        return i;
    }
    void RenameFile(std::size_t i) const {
        ASSERT_EQ(::rename((dir / OldName(i)).c_str(), (dir / NewName(i)).c_str()), 0);
    }

    // A journal file of these bytes, under a name that says it is the folder's
    // (or the one given); its writer lets go of it unless keepRunning.
    void Write(const std::string& bytes, bool keepRunning = false, std::uint64_t inode = 0) {
        auto writer = std::make_unique<TJournal>(journal.Directory());
        ASSERT_TRUE(writer->Begin(bytes, folderStat.st_dev, inode ? inode : folderStat.st_ino));
        if (keepRunning)
            running = std::move(writer);
    }

    std::string NewestBytes(TNewest newest) const {
        switch (newest) {
        case TNewest::RenamedAll:
        case TNewest::Undone:
            return Ended(Planned);
        case TNewest::RenamedNone:
            return Ended(0);
        case TNewest::Running:
        case TNewest::CutOffBeforeTheEnd:
            return EncodeJournal(Plan(Planned));
        case TNewest::Empty:
            return "";
        case TNewest::HeaderDamaged:
            return "XX" + Ended(Planned).substr(2);
        case TNewest::LargerThanItsPlan:
            return EncodeJournal(Plan(1)) + std::string(1 << 20, '\0');
        case TNewest::NamesAnotherFolder:
        case TNewest::OtherFoldersBatch: {
            TJournalBatch b = Plan(Planned);
            b.FolderInode += 1;
            b.Tried = b.Renamed = Planned;
            return EncodeJournal(b);
        }
        case TNewest::CutOffInARecord:
            return Ended(Planned).substr(0, RecordAt(LateRecord) + 20);
        case TNewest::CutOffAtAPieceJoin:
            return Ended(Planned).substr(0, CutAtAJoin);
        case TNewest::EndMarkCutOff: {
            const std::string plan = EncodeJournal(Plan(Planned));
            return plan + EncodeEndMark(Planned, Planned).substr(0, 20);
        }
        case TNewest::RecordDamaged: {
            std::string bytes = Ended(Planned);
            bytes[RecordAt(LateRecord) + 12] ^= 1;
            return bytes;
        }
        case TNewest::MoreRecordsThanPlanned: {
            const TJournalBatch b = Plan(Planned);
            TJournalEncoder encoder(b, Planned - 1, 0);
            for (const TJournalFile& f : b.Files)
                encoder.AddFile(f.Inode, f.OldName, f.NewName);
            return encoder.Take() + EncodeEndMark(Planned, Planned);
        }
        case TNewest::GarbageAfterTheEnd:
            return Ended(Planned) + "\x01\x02\x03 no record";
        case TNewest::None:
            break;
        }
        return {};
    }

    void PlaceFiles(TOnDisk onDisk, std::size_t renamedAt) const {
        switch (onDisk) {
        case TOnDisk::AllUnderOldNames:
            break;
        case TOnDisk::FirstRenamed:
            for (std::size_t i = 0; i < RenamedBeforeTheCut; ++i)
                RenameFile(i);
            break;
        case TOnDisk::FirstGone:
            ASSERT_EQ(::unlink((dir / OldName(0)).c_str()), 0);
            break;
        case TOnDisk::OneRenamed:
            RenameFile(FileAtByte(renamedAt));
            break;
        case TOnDisk::LastRenamed:
            RenameFile(Planned - 1);
            break;
        }
    }

    // Both choices for the folder as it stands: the one without files must
    // give what the one with them gives.
    void ExpectTheSameChoice(const TUndoChoice& head, const TUndoChoice& full) const {
        EXPECT_EQ(head.Kind, full.Kind);
        EXPECT_EQ(head.Problem, full.Problem);
        ASSERT_EQ(head.Batch.has_value(), full.Batch.has_value());
        if (!full.Batch)
            return;
        EXPECT_EQ(head.Batch->Path, full.Batch->Path);
        EXPECT_EQ(head.Batch->Folder, full.Batch->Folder);
        EXPECT_EQ(head.Batch->Device, full.Batch->Device);
        EXPECT_EQ(head.Batch->FolderInode, full.Batch->FolderInode);
        EXPECT_EQ(head.Batch->Planned, full.Batch->Planned);
        EXPECT_EQ(head.Batch->Tried, full.Batch->Tried);
        EXPECT_EQ(head.Batch->Renamed, full.Batch->Renamed);
        EXPECT_EQ(head.Batch->Undone, full.Batch->Undone);
        EXPECT_FALSE(full.Batch->Files.empty());
        EXPECT_TRUE(head.Batch->Files.empty()) << "no file kept";
    }

    // The path of the folder's newest journal file.
    std::string NewestPath() const {
        const auto entries = journal.EntriesFor({folderStat.st_dev, folderStat.st_ino});
        return entries.empty() ? std::string() : journal.Directory() + "/" + entries[0].Name;
    }
};

class UndoChoiceTable : public UndoChoiceFixture,
                        public ::testing::WithParamInterface<TChoiceRow> {};

TEST_P(UndoChoiceTable, TheChoiceWithoutFilesIsTheChoiceWithThem) {
    const TChoiceRow& row = GetParam();
    std::string olderPath;
    if (row.older) {
        Write(Ended(Planned));
        olderPath = NewestPath();
    }
    if (row.newest != TNewest::None) {
        const std::uint64_t namedInode =
            row.newest == TNewest::OtherFoldersBatch ? folderStat.st_ino + 1 : 0;
        Write(NewestBytes(row.newest), row.newest == TNewest::Running, namedInode);
    }
    if (row.newest == TNewest::Undone) {
        const TFolderIdentity id{folderStat.st_dev, folderStat.st_ino};
        TJournalRead read = journal.Read(journal.EntriesFor(id).at(0), id);
        ASSERT_TRUE(read.Batch);
        ASSERT_TRUE(journal.MarkUndone(*read.Batch));
    }
    PlaceFiles(row.onDisk, row.renamedAt);
    const std::string newestPath = row.newest == TNewest::OtherFoldersBatch ? "" : NewestPath();

    // The newest file read both ways: the same records walked, up to the
    // same place (a read without files that never found an end mark would
    // still choose alike, by reading the files after all).
    const TFolderIdentity id{folderStat.st_dev, folderStat.st_ino};
    const auto entries = journal.EntriesFor(id);
    if (!entries.empty()) {
        const TJournalRead withFiles = journal.Read(entries[0], id, TJournalDetail::Files);
        const TJournalRead endMark = journal.Read(entries[0], id, TJournalDetail::EndMark);
        EXPECT_EQ(endMark.State, withFiles.State);
        EXPECT_EQ(endMark.Problem, withFiles.Problem);
        ASSERT_EQ(endMark.Batch.has_value(), withFiles.Batch.has_value());
        if (withFiles.Batch) {
            EXPECT_EQ(endMark.Batch->Planned, withFiles.Batch->Planned);
            EXPECT_EQ(endMark.Batch->Tried, withFiles.Batch->Tried);
            EXPECT_EQ(endMark.Batch->Renamed, withFiles.Batch->Renamed);
            EXPECT_TRUE(endMark.Batch->Files.empty());
        }
    }

    const TUndoChoice full = ChooseBatch(journal, folder.Get());
    const TUndoChoice head = ChooseBatchHead(journal, folder.Get());

    ASSERT_EQ(full.Kind, row.kind) << "the row builds the state it names";
    EXPECT_EQ(full.Problem, row.problem);
    if (full.Batch) {
        EXPECT_EQ(full.Batch->Path, row.olderChosen ? olderPath : newestPath);
    }
    {
        SCOPED_TRACE("first look");
        ExpectTheSameChoice(head, full);
    }
    // The next look takes what the journal remembers of the same files.
    SCOPED_TRACE("next look");
    ExpectTheSameChoice(ChooseBatchHead(journal, folder.Get()), full);
}

// What a look remembers of a cut-off batch is never taken for the answer
// once the folder tells otherwise.
class UndoChoiceOfACutOffBatch : public UndoChoiceFixture {
protected:
    void ExpectBothChoose(TUndoChoice::TKind kind) const {
        const TUndoChoice full = ChooseBatch(journal, folder.Get());
        ASSERT_EQ(full.Kind, kind) << "the step builds the state it names";
        ExpectTheSameChoice(ChooseBatchHead(journal, folder.Get()), full);
    }
    // Changes made more than a second ago are no longer within a tick of
    // the clock: a look may then remember that it found nothing.
    static void LetTheFolderSettle() {
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    }
};

TEST_F(UndoChoiceOfACutOffBatch, ARenamedFileFoundBeforeIsAskedAgain) {
    Write(EncodeJournal(Plan(Planned)));
    PlaceFiles(TOnDisk::FirstRenamed, 0);
    ExpectBothChoose(TUndoChoice::TKind::Ready);
    // Taken back by hand: the batch now renamed nothing.
    for (std::size_t i = 0; i < RenamedBeforeTheCut; ++i)
        ASSERT_EQ(::rename((dir / NewName(i)).c_str(), (dir / OldName(i)).c_str()), 0);
    ExpectBothChoose(TUndoChoice::TKind::Nothing);
    RenameFile(LateRecord);
    ExpectBothChoose(TUndoChoice::TKind::Ready);
}

TEST_F(UndoChoiceOfACutOffBatch, FindingNothingHoldsOnlyWhileTheFolderStaysTheSame) {
    Write(EncodeJournal(Plan(Planned)));
    LetTheFolderSettle();
    ExpectBothChoose(TUndoChoice::TKind::Nothing);
    ExpectBothChoose(TUndoChoice::TKind::Nothing);
    RenameFile(LateRecord);
    ExpectBothChoose(TUndoChoice::TKind::Ready);
}

// A file known by its size and time changes without changing the folder.
TEST_F(UndoChoiceOfACutOffBatch, FindingNothingAmongFilesKnownByTheirLooksIsNeverTakenAgain) {
    TJournalBatch plan = Plan(Planned);
    for (TJournalFile& f : plan.Files) {
        struct stat st {};
        ASSERT_EQ(::stat((dir / f.OldName).c_str(), &st), 0);
        f.Look = TFileLook{std::uint64_t(st.st_size), st.st_mtim.tv_sec,
                           std::uint32_t(st.st_mtim.tv_nsec)};
    }
    Write(EncodeJournal(plan));
    LetTheFolderSettle();
    ExpectBothChoose(TUndoChoice::TKind::Nothing);
    dir.write(OldName(LateRecord), "another size");
    ExpectBothChoose(TUndoChoice::TKind::Ready);
}

// Past the first few thousand files a cut-off batch's search reads the
// folder once instead of asking name by name: the answers must not change
// there, nor at the file where it turns.
TEST(UndoChoiceOfALargeCutOffBatch, FilesPastTheFirstThousandsAreFoundAsUndoFindsThem) {
    constexpr std::size_t Files = 5000;
    const TempDir dir;
    const TempDir state;
    const TOwnedFd folder{::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
    struct stat folderStat {};
    ASSERT_EQ(::fstat(folder.Get(), &folderStat), 0);
    TJournalBatch plan;
    plan.Folder = dir.path();
    plan.Device = folderStat.st_dev;
    plan.FolderInode = folderStat.st_ino;
    const auto name = [](const char* prefix, std::size_t i) { return prefix + std::to_string(i); };
    for (std::size_t i = 0; i < Files; ++i) {
        dir.write(name("a", i));
        struct stat st {};
        ASSERT_EQ(::stat((dir / name("a", i)).c_str(), &st), 0);
        plan.Files.push_back({st.st_ino, name("a", i), name("b", i)});
    }
    ASSERT_TRUE(TJournal(state.path()).Begin(EncodeJournal(plan), plan.Device, plan.FolderInode));

    struct TStep {
        const char* what;
        std::function<int()> change; // 0 when done
        TUndoChoice::TKind kind;
    };
    const auto rename = [&](std::size_t i, const char* from, const char* to) {
        return ::rename((dir / name(from, i)).c_str(), (dir / name(to, i)).c_str());
    };
    const TStep steps[] = {
        {"nothing renamed", [] { return 0; }, TUndoChoice::TKind::Nothing},
        {"the last file renamed", [&] { return rename(Files - 1, "a", "b"); },
         TUndoChoice::TKind::Ready},
        {"taken back by hand", [&] { return rename(Files - 1, "b", "a"); },
         TUndoChoice::TKind::Nothing},
        {"the last file asked by name renamed", [&] { return rename(4094, "a", "b"); },
         TUndoChoice::TKind::Ready},
        {"and taken back", [&] { return rename(4094, "b", "a"); }, TUndoChoice::TKind::Nothing},
        {"the first file asked through the folder's read renamed",
         [&] { return rename(4095, "a", "b"); }, TUndoChoice::TKind::Ready},
        {"and taken back", [&] { return rename(4095, "b", "a"); }, TUndoChoice::TKind::Nothing},
        {"a late file gone", [&] { return ::unlink((dir / name("a", 4500)).c_str()); },
         TUndoChoice::TKind::Ready},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_EQ(step.change(), 0);
        // A journal object of its own: what an earlier look remembered is
        // tested above, the search itself here.
        const TJournal journal(state.path());
        const TUndoChoice full = ChooseBatch(journal, folder.Get());
        ASSERT_EQ(full.Kind, step.kind) << "the step builds the state it names";
        EXPECT_EQ(ChooseBatchHead(journal, folder.Get()).Kind, full.Kind);
    }
}

INSTANTIATE_TEST_SUITE_P(JournalStates, UndoChoiceTable, ::testing::ValuesIn(ChoiceRows),
                         test::RowNamed());

} // namespace
