/*
 * Tests the rename journal at three levels: its byte format, the files a TJournal keeps in a state
 * folder, and the plan file TBatchJournal writes for a real folder. EncodeJournal and
 * DecodeJournal turn a TJournalBatch into a magic, a batch record, file records and an end mark,
 * and back again; a damaged tail is read up to its last whole record. TJournalDecoder reads the
 * same bytes in pieces, and TJournalEncoder writes them in pieces through a sink. TJournal writes
 * a batch between Begin and End. Readers find it through EntriesFor and Read, or LastBatchFor, by
 * device and folder inode, or by path after a remount. Tests that need a write to fail run it in a
 * forked child under a file size limit.
 */
#include "BatchJournal.h"
#include "Journal.h"
#include "RenameBatch.h"
#include "TempDir.h"

#include <QByteArray>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <zlib.h>

using namespace tamvolo;
using tamvolo::test::TempDir;

namespace {

// Every header field is distinct and non-zero, and the folder path holds a byte that is not UTF-8,
// so a field that is dropped, swapped or re-encoded shows up in a round trip.
TJournalBatch SampleBatch(std::vector<TJournalFile> files) {
    TJournalBatch b;
    b.Folder = "/home/ann/ph\xF6tos";
    b.Device = 0x0102030405060708ull;
    b.FolderInode = 42;
    b.Time = 1700000000;
    b.TimeNanoseconds = 123456789;
    b.NewNameFolder = "sub/";
    b.Files = std::move(files);
    return b;
}

// An ASCII pair, a pair with bytes that are not UTF-8, and a new name left empty.
const std::vector<TJournalFile> ThreeFiles = {
    {11, "IMG_001.JPG", "Rome_001.JPG"},
    {12, "IMG_\xFF\xFE.JPG", "Rome_\xFF\xFE.JPG"},
    {13, "IMG_", ""},
};

// Compares field by field, so a failure names the field. An absent NotRenamed counts as empty, and
// an absent EndTime as 0.
void ExpectSameBatch(const TJournalBatch& a, const TJournalBatch& b) {
    EXPECT_EQ(a.Folder, b.Folder);
    EXPECT_EQ(a.Device, b.Device);
    EXPECT_EQ(a.FolderInode, b.FolderInode);
    EXPECT_EQ(a.Time, b.Time);
    EXPECT_EQ(a.TimeNanoseconds, b.TimeNanoseconds);
    EXPECT_EQ(a.NewNameFolder, b.NewNameFolder);
    EXPECT_EQ(a.Files, b.Files);
    EXPECT_EQ(a.Tried, b.Tried);
    EXPECT_EQ(a.NotRenamed.value_or(std::vector<std::uint64_t>{}),
              b.NotRenamed.value_or(std::vector<std::uint64_t>{}));
    EXPECT_EQ(a.EndTime.value_or(0), b.EndTime.value_or(0));
}

TEST(JournalFormat, RoundTripKeepsEveryByte) {
    // A NUL inside a name and a 4000-byte name of high bytes: names must be kept by their length
    // rather than ended at a NUL, and long names must be kept whole.
    const std::string withNul("a\0b", 3);
    const std::string longName(4000, '\x80');
    const struct {
        const char* what;
        std::vector<TJournalFile> files;
        std::optional<std::uint64_t> tried;
        std::vector<std::uint64_t> notRenamed = {};
    } cases[] = {
        {.what = "plan only", .files = ThreeFiles, .tried = std::nullopt},
        {.what = "ended", .files = ThreeFiles, .tried = 2},
        {.what = "no files", .files = {}, .tried = 0},
        {.what = "odd bytes",
         .files = {{~0ull, withNul, "\n\r\t "}, {0, longName, longName + "x"}},
         .tried = 2},
        {.what = "sizes and times, two files not renamed",
         .files = {{5, "a", "b", TFileLook{0, -1, 999999999}},
                   {6, "c", "d", TFileLook{~0ull, 1, 0}},
                   {7, "e", "f"}},
         .tried = 3,
         .notRenamed = {0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TJournalBatch batch = SampleBatch(c.files);
        batch.Tried = c.tried;
        // Only an ended batch carries the list of files not renamed and an end time; the plan-only
        // case keeps Tried empty.
        if (c.tried) {
            batch.NotRenamed = c.notRenamed;
            batch.EndTime = 1700000123;
        }
        const std::string bytes = EncodeJournal(batch);
        const TDecodedJournal back = DecodeJournal(bytes);
        ASSERT_TRUE(back.Batch);
        ExpectSameBatch(*back.Batch, batch);
        // WholeLength counts the bytes read as whole records, here every byte encoded.
        EXPECT_EQ(back.WholeLength, bytes.size());
    }
}

TEST(JournalFormat, DamagedTailIsReadUpToTheLastWholeRecord) {
    TJournalBatch ended = SampleBatch(ThreeFiles);
    ended.Tried = 3;
    // Boundaries are found by encoding shorter batches. The header alone ends with the batch
    // record, a plan of three files ends with the third file record, and a plan of two files ends
    // with the second. This rests on a shorter batch's bytes being the start of the longer one's.
    const std::string whole = EncodeJournal(ended);
    const std::size_t headerEnd = EncodeJournal(SampleBatch({})).size();
    const std::size_t planEnd = EncodeJournal(SampleBatch(ThreeFiles)).size();
    const std::size_t secondFileEnd =
        EncodeJournal(SampleBatch({ThreeFiles[0], ThreeFiles[1]})).size();

    // Each cut keeps the whole records before it. secondFileEnd + 5 leaves the third file record
    // part-written, so two files are read. A cut in the batch record gives no batch. A flipped bit
    // in the third record fails its check and ends the read there. Dropping the last byte keeps
    // Tried from the end mark but loses the list of files not renamed.
    const struct {
        const char* what;
        std::string bytes;
        bool batch;
        std::size_t files = 0; // whole file records read
        bool tried = false;
        bool notRenamed = false;
    } cases[] = {
        {.what = "empty", .bytes = "", .batch = false},
        {.what = "magic cut", .bytes = whole.substr(0, 7), .batch = false},
        {.what = "wrong magic", .bytes = "X" + whole.substr(1), .batch = false},
        {.what = "batch record cut", .bytes = whole.substr(0, headerEnd - 3), .batch = false},
        {.what = "only the batch record", .bytes = whole.substr(0, headerEnd), .batch = true},
        {.what = "third file cut",
         .bytes = whole.substr(0, secondFileEnd + 5),
         .batch = true,
         .files = 2},
        {.what = "end mark cut", .bytes = whole.substr(0, planEnd + 10), .batch = true, .files = 3},
        {.what = "list of files not renamed cut",
         .bytes = whole.substr(0, whole.size() - 1),
         .batch = true,
         .files = 3,
         .tried = true},
        {.what = "third file's byte flipped",
         .bytes = whole.substr(0, secondFileEnd + 12) + char(whole[secondFileEnd + 12] ^ 1) +
                  whole.substr(secondFileEnd + 13),
         .batch = true,
         .files = 2},
        {.what = "garbage after the plan",
         .bytes = whole.substr(0, planEnd) + "\x01\x02\x03garbage garbage",
         .batch = true,
         .files = 3},
        {.what = "whole",
         .bytes = whole,
         .batch = true,
         .files = 3,
         .tried = true,
         .notRenamed = true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TDecodedJournal d = DecodeJournal(c.bytes);
        // Stops here on a mismatch, since the checks below read through Batch.
        ASSERT_EQ(bool(d.Batch), c.batch);
        if (!c.batch)
            continue;
        EXPECT_EQ(d.Batch->Folder, ended.Folder);
        ASSERT_EQ(d.Batch->Files.size(), c.files);
        for (std::size_t i = 0; i < c.files; ++i)
            EXPECT_EQ(d.Batch->Files[i], ThreeFiles[i]);
        EXPECT_EQ(d.Batch->Tried.has_value(), c.tried);
        EXPECT_EQ(d.Batch->NotRenamed.has_value(), c.notRenamed);
    }
}

// Bytes given piece by piece, of any size, decode as the same bytes given at
// once; a read that keeps no files stops at the end mark with the same counts.
TEST(JournalFormat, PiecewiseDecodingReadsWhatAWholeDecodeReads) {
    // Renamed and the list of files not renamed are set too, so the end-mark decoder's counts have
    // something to match.
    TJournalBatch ended = SampleBatch(ThreeFiles);
    ended.Tried = 3;
    ended.Renamed = 2;
    ended.NotRenamed = std::vector<std::uint64_t>{2};
    const std::string whole = EncodeJournal(ended);
    const std::size_t secondFileEnd =
        EncodeJournal(SampleBatch({ThreeFiles[0], ThreeFiles[1]})).size();
    std::string flipped = whole;
    // The same bit as in the damaged-tail table, inside the third file record.
    flipped[secondFileEnd + 12] ^= 1;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"magic cut", whole.substr(0, 7)},
        {"wrong magic", "X" + whole.substr(1)},
        {"third file cut", whole.substr(0, secondFileEnd + 5)},
        {"third file's byte flipped", flipped},
        {"garbage after the end", whole + "garbage"},
        {"whole", whole},
    };
    for (const auto& c : cases) {
        const TDecodedJournal atOnce = DecodeJournal(c.bytes);
        // Pieces of 1, 7 and 64 bytes cut inside the magic, inside records and across their
        // boundaries.
        for (const std::size_t piece : {std::size_t(1), std::size_t(7), std::size_t(64)}) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
            TJournalDecoder files;
            // Keeps the header and the end mark but drops file records, while still reading past
            // them.
            TJournalDecoder endMark(TJournalDecoder::TKeep::EndMarkOnly);
            // The last piece may be short; substr clips it at the end of the bytes.
            for (std::size_t pos = 0; pos < c.bytes.size(); pos += piece) {
                const std::string_view part = std::string_view(c.bytes).substr(pos, piece);
                files.Take(part);
                endMark.Take(part);
            }
            const TDecodedJournal byFiles = files.Finish();
            const TDecodedJournal byEndMark = endMark.Finish();
            ASSERT_EQ(byFiles.Batch.has_value(), atOnce.Batch.has_value());
            ASSERT_EQ(byEndMark.Batch.has_value(), atOnce.Batch.has_value());
            // The end-mark read is held only to finding the same batch or none, not to
            // WholeLength.
            EXPECT_EQ(byFiles.WholeLength, atOnce.WholeLength);
            if (!atOnce.Batch)
                continue;
            ExpectSameBatch(*byFiles.Batch, *atOnce.Batch);
            EXPECT_EQ(byFiles.Batch->Renamed, atOnce.Batch->Renamed);
            // The end-mark read keeps the counts and header of a whole read but none of its files.
            EXPECT_EQ(byEndMark.Batch->Tried, atOnce.Batch->Tried);
            EXPECT_EQ(byEndMark.Batch->Renamed, atOnce.Batch->Renamed);
            EXPECT_EQ(byEndMark.Batch->Planned, atOnce.Batch->Planned);
            EXPECT_EQ(byEndMark.Batch->Folder, atOnce.Batch->Folder);
            EXPECT_TRUE(byEndMark.Batch->Files.empty());
        }
    }
}

TEST(JournalDirectory, FollowsXdgStateHome) {
    // The variable is saved and put back, so that when it was set, the test leaves the environment
    // as it found it.
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", "/var/state");
    EXPECT_EQ(JournalDirectory(), "/var/state/tamvolo");
    // A relative value is not used: the directory equals the one given with the variable unset,
    // ending in /.local/state/tamvolo.
    qputenv("XDG_STATE_HOME", "relative/not/used");
    const std::string fallback = JournalDirectory();
    qunsetenv("XDG_STATE_HOME");
    EXPECT_EQ(JournalDirectory(), fallback);
    EXPECT_TRUE(fallback.ends_with("/.local/state/tamvolo")) << fallback;
    if (!saved.isNull())
        qputenv("XDG_STATE_HOME", saved);
}

class JournalFilesTest : public ::testing::Test {
protected:
    // Each test has its own state folder. The journal lives in its tamvolo subfolder, which Begin
    // makes.
    TempDir state;
    TJournal journal{state.path() + "/tamvolo"};

    // Writes a whole batch for the given folder inode on the sample device. End reports every file
    // tried and renamed, since a batch that renamed nothing leaves no file.
    void Write(std::uint64_t folderInode, std::vector<TJournalFile> files, bool end = true) {
        TJournalBatch b = SampleBatch(std::move(files));
        b.FolderInode = folderInode;
        ASSERT_TRUE(journal.Begin(b));
        if (end) {
            ASSERT_TRUE(journal.End(b.Files.size(), b.Files.size()));
        }
    }
    // Journal file names in name order, leaving out "." and ".." along with every other name that
    // starts with a dot.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        if (DIR* d = ::opendir(journal.Directory().c_str())) {
            while (dirent* e = ::readdir(d)) {
                if (e->d_name[0] != '.')
                    out.push_back(e->d_name);
            }
            ::closedir(d);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(JournalFilesTest, FindsTheNewestBatchOfTheFolderReadFromDisk) {
    // Before any batch is written, nothing is found.
    EXPECT_FALSE(journal.LastBatchFor(0x0102030405060708ull, 42));
    // Batches for folder inodes 42 and 7 alternate; for 42, the later one, of a single file, must
    // be the answer.
    Write(42, ThreeFiles);
    Write(7, {{1, "a", "b"}});
    Write(42, {ThreeFiles[0]});
    Write(7, {{2, "c", "d"}});

    // A second journal over the same directory: what a restarted program sees.
    const TJournal restarted(journal.Directory());
    const auto last = restarted.LastBatchFor(0x0102030405060708ull, 42);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->Files, std::vector<TJournalFile>{ThreeFiles[0]});
    // Set by End(1, 1) in Write.
    EXPECT_EQ(last->Tried, 1u);
    EXPECT_FALSE(last->Undone);
    // A different inode alone, or a different device alone, finds nothing.
    EXPECT_FALSE(restarted.LastBatchFor(0x0102030405060708ull, 43));
    EXPECT_FALSE(restarted.LastBatchFor(1, 42));
}

// A FUSE file system comes back from a remount under another device number
// (whatever the kernel has free), and where it numbers its files anew per
// mount, often under another folder inode too: there the folder's path knows
// its batches, with the folder inode where that lasts (ntfs-3g, bindfs), and
// alone where the batch recorded its files' looks (sshfs, FAT through FUSE).
const TFileLook RemountLook{7, 1700000000, 5};
const std::string RemountPath = "/mnt/usb/ph\xF6tos";
// Each row writes one file under RemountPath on the sample device with folder inode 42, then asks
// as device 99. The batch is found only where the path matches and either looks were recorded or
// the folder inode is still 42.
const struct TRemountCase {
    const char* what;
    std::optional<TFileLook> look;
    std::uint64_t inodeNow;
    std::string askedPath; // empty: a folder whose numbers last
    bool found;
} RemountCases[] = {
    {"looks recorded, another folder inode", RemountLook, 5, RemountPath, true},
    {"inodes recorded, the same folder inode", std::nullopt, 42, RemountPath, true},
    {"inodes recorded, another folder inode", std::nullopt, 5, RemountPath, false},
    {"another folder's path", RemountLook, 5, "/mnt/usb/other", false},
    {"a folder whose numbers last", RemountLook, 5, "", false},
};

TEST(JournalAcrossMounts, ARemountedFolderIsKnownByItsPath) {
    const std::string& path = RemountPath;
    for (const TRemountCase& c : RemountCases) {
        SCOPED_TRACE(c.what);
        TempDir state;
        TJournal journal(state.path() + "/tamvolo");
        TJournalBatch written = SampleBatch({{11, "IMG_1", "Rome_1", c.look}});
        written.Folder = path;
        ASSERT_TRUE(journal.Begin(written));
        ASSERT_TRUE(journal.End(1, 1));
        // Mounted again, as device 99.
        const TFolderIdentity now{99, c.inodeNow, c.askedPath};
        // Asked as the folder is now. In the last row it carries no path, so only its numbers
        // could find the batch, and neither of them matches.
        const auto entries = journal.EntriesFor(now);
        TJournalRead read = entries.empty() ? TJournalRead{} : journal.Read(entries.front(), now);
        ASSERT_EQ(read.State == TJournalRead::TState::Whole, c.found);
        if (!c.found)
            continue;
        EXPECT_EQ(read.Batch->Files, written.Files);
        EXPECT_EQ(read.Batch->Device, 99u) << "the folder as it is mounted now";
        EXPECT_EQ(read.Batch->FolderInode, c.inodeNow);
        // Marking undone must find the file through the new identity too, and a fresh read sees
        // the mark.
        ASSERT_TRUE(journal.MarkUndone(*read.Batch));
        EXPECT_TRUE(journal.Read(journal.EntriesFor(now).front(), now).Batch->Undone);
    }
}

// A read that keeps no files knows a remounted folder's batch as a read
// with them does: by the looks of its first file, kept in the file's first
// piece, and the end mark well past it.
TEST(JournalAcrossMounts, AReadWithoutFilesKnowsTheBatchAsAWholeReadDoes) {
    const std::string& path = RemountPath;
    for (const TRemountCase& c : RemountCases) {
        SCOPED_TRACE(c.what);
        TempDir state;
        TJournal journal(state.path() + "/tamvolo");
        // 3000 files with names of over 80 bytes make the file records long, so the end mark lies
        // well past the first file's piece.
        std::vector<TJournalFile> files;
        for (std::uint64_t i = 0; i < 3000; ++i)
            files.push_back({100 + i, "IMG_" + std::to_string(i) + std::string(80, 'x'),
                             "Rome_" + std::to_string(i) + std::string(80, 'x'), c.look});
        TJournalBatch written = SampleBatch(files);
        written.Folder = path;
        ASSERT_TRUE(journal.Begin(written));
        // One file is not renamed, so Renamed and Tried differ and each is checked on its own.
        ASSERT_TRUE(journal.End(3000, 2999));
        const TFolderIdentity now{99, c.inodeNow, c.askedPath};
        const auto entries = journal.EntriesFor(now);
        if (entries.empty()) {
            EXPECT_FALSE(c.found);
            continue;
        }
        const TJournalRead whole = journal.Read(entries[0], now, TJournalDetail::Files);
        const TJournalRead endMark = journal.Read(entries[0], now, TJournalDetail::EndMark);
        ASSERT_EQ(whole.State == TJournalRead::TState::Whole, c.found);
        // The end-mark read must reach the same verdict, found or not, as the read with files.
        EXPECT_EQ(endMark.State, whole.State);
        if (!c.found)
            continue;
        EXPECT_EQ(whole.Batch->Files.size(), 3000u);
        EXPECT_TRUE(endMark.Batch->Files.empty());
        EXPECT_EQ(endMark.Batch->Renamed, 2999u);
        EXPECT_EQ(endMark.Batch->Tried, 3000u);
        EXPECT_EQ(endMark.Batch->Device, 99u) << "the folder as it is mounted now";
        EXPECT_EQ(endMark.Batch->FolderInode, c.inodeNow);
        EXPECT_EQ(endMark.Batch->Path, whole.Batch->Path);
    }
}

// A file read again without its files is decoded again whenever it changed:
// an end mark added, or another file put under its name.
TEST_F(JournalFilesTest, AReadWithoutFilesSeesEveryChangeOfTheFile) {
    const TFolderIdentity folder{0x0102030405060708ull, 42};
    {
        TJournal writer(journal.Directory());
        ASSERT_TRUE(writer.Begin(SampleBatch(ThreeFiles))); // cut off: let go without an end
    }
    const auto readEndMark = [&] {
        const auto entries = journal.EntriesFor(folder);
        EXPECT_EQ(entries.size(), 1u);
        const TJournalRead read = entries.empty()
                                      ? TJournalRead{}
                                      : journal.Read(entries[0], folder, TJournalDetail::EndMark);
        EXPECT_EQ(read.State, TJournalRead::TState::Whole);
        return read.Batch.value_or(TJournalBatch{});
    };
    // There is no end mark, so Tried is empty.
    EXPECT_FALSE(readEndMark().Tried);
    EXPECT_FALSE(readEndMark().Tried) << "read again, unchanged";

    // The one journal file present: the plan just written.
    const std::string path = journal.Directory() + "/" + Names().at(0);
    // Appending an end mark by hand grows the file; the next read must decode it again and see
    // Renamed 3.
    const std::string endMark = EncodeEndMark(3, 3);
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, endMark.data(), endMark.size()), ssize_t(endMark.size()));
        ::close(fd);
    }
    EXPECT_EQ(readEndMark().Renamed, 3u);

    // Another file of the same length under the same name.
    TJournalBatch other = SampleBatch(ThreeFiles);
    // This plan, with Tried 3 and Renamed 1, encodes to the same length as the earlier plan plus
    // its end mark of 3 and 3. The file's size alone therefore cannot tell the two apart.
    other.Tried = 3;
    other.Renamed = 1;
    const std::string bytes = EncodeJournal(other);
    const std::string replacement = path + ".new";
    {
        // O_EXCL: the replacement must be a new file, not one left from before.
        const int fd = ::open(replacement.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        ::close(fd);
    }
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ASSERT_EQ(before.st_size, off_t(bytes.size())) << "the same length";
    // rename puts the replacement under the journal file's name in one step.
    ASSERT_EQ(::rename(replacement.c_str(), path.c_str()), 0);
    EXPECT_EQ(readEndMark().Renamed, 1u);
}

TEST_F(JournalFilesTest, UndoneBatchIsReadAsUndone) {
    Write(42, ThreeFiles);
    auto batch = journal.LastBatchFor(0x0102030405060708ull, 42);
    ASSERT_TRUE(batch);
    EXPECT_FALSE(batch->Undone);
    // The mark reaches the file: a fresh lookup reads it, with the files unchanged.
    ASSERT_TRUE(journal.MarkUndone(*batch));
    const auto again = journal.LastBatchFor(0x0102030405060708ull, 42);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->Undone);
    EXPECT_EQ(again->Files, ThreeFiles);
}

TEST_F(JournalFilesTest, KeepsTheNewestTwentyBatches) {
    // One batch per folder inode from 1 to Kept + 3. Only Kept files remain: the three oldest are
    // gone and every later one is found.
    for (std::uint64_t i = 1; i <= TJournal::Kept + 3; ++i)
        Write(i, {{i, "old", "new"}});
    const std::vector<std::string> names = Names();
    ASSERT_EQ(names.size(), std::size_t(TJournal::Kept));
    for (std::uint64_t i = 1; i <= 3; ++i)
        EXPECT_FALSE(journal.LastBatchFor(0x0102030405060708ull, i)) << i;
    for (std::uint64_t i = 4; i <= TJournal::Kept + 3; ++i)
        EXPECT_TRUE(journal.LastBatchFor(0x0102030405060708ull, i)) << i;
}

TEST_F(JournalFilesTest, BatchCutOffByACrashIsReadUpToItsLastWholeRecord) {
    std::string path;
    {
        // A batch still running holds its file: readers pass it over.
        TJournal writer(journal.Directory());
        ASSERT_TRUE(writer.Begin(SampleBatch(ThreeFiles)));
        // The running batch's file, taken from the listing while its writer still holds it.
        path = journal.Directory() + "/" + Names().front();
        EXPECT_FALSE(journal.LastBatchFor(0x0102030405060708ull, 42));
    } // gone without its end mark, as after a kill
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Cutting four bytes off a plan without an end mark cuts into the third file record, so two
    // whole file records remain.
    ASSERT_EQ(::truncate(path.c_str(), st.st_size - 4), 0);
    const auto batch = journal.LastBatchFor(0x0102030405060708ull, 42);
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->Files, (std::vector<TJournalFile>{ThreeFiles[0], ThreeFiles[1]}));
    // Its end mark was never written, so Tried stays empty.
    EXPECT_FALSE(batch->Tried);
}

// A search told to stop (its look no longer wanted) answers No and remembers
// nothing: the next search of the unchanged file walks again and finds what
// the stopped one never reached.
TEST_F(JournalFilesTest, AStoppedSearchRemembersNothingOfItsWalk) {
    {
        TJournal writer(journal.Directory());
        ASSERT_TRUE(writer.Begin(SampleBatch(ThreeFiles)));
    } // gone without its end mark
    const TFolderIdentity folder{0x0102030405060708ull, 42};
    const auto entries = journal.EntriesFor(folder);
    ASSERT_EQ(entries.size(), 1u);
    std::atomic<bool> stop{false};
    std::vector<std::string> asked;
    TFileSearch search;
    search.Unchanged = "the folder as it stood";
    search.Stop = &stop;
    // The first answer sets stop itself, so the walk ends after one file with FileFound false.
    search.Answer = [&](const TJournalBatch&, const TJournalFile& f) {
        asked.push_back(f.OldName);
        stop = true; // the look is made old while its first file is asked
        return TFileSearch::TAnswer::No;
    };
    EXPECT_EQ(journal.Read(entries[0], folder, search).FileFound, std::optional<bool>(false));
    EXPECT_EQ(asked, std::vector<std::string>{ThreeFiles[0].OldName});

    asked.clear();
    // With stop cleared, the same search of the unchanged file walks all three files again and
    // finds the last.
    search.Answer = [&](const TJournalBatch&, const TJournalFile& f) {
        asked.push_back(f.OldName);
        return f.OldName == ThreeFiles.back().OldName ? TFileSearch::TAnswer::Yes
                                                      : TFileSearch::TAnswer::No;
    };
    stop = false;
    EXPECT_EQ(journal.Read(entries[0], folder, search).FileFound, std::optional<bool>(true));
    // All three files are asked again: the stopped walk left nothing to skip by.
    EXPECT_EQ(asked.size(), ThreeFiles.size());
}

// Looks run side by side: one whose search waits on a slow disk holds up no
// other read of the same journal.
TEST_F(JournalFilesTest, ASearchWaitingOnTheDiskHoldsUpNoOtherRead) {
    {
        TJournal writer(journal.Directory());
        ASSERT_TRUE(writer.Begin(SampleBatch(ThreeFiles)));
    } // gone without its end mark
    const TFolderIdentity folder{0x0102030405060708ull, 42};
    const auto entries = journal.EntriesFor(folder);
    ASSERT_EQ(entries.size(), 1u);
    std::mutex lock;
    std::condition_variable changed;
    bool entered = false, released = false, ended = false;
    TFileSearch slow;
    // The slow answer signals that it has begun, then waits up to 5 seconds for release. The time
    // limit keeps a blocked read from hanging the test.
    slow.Answer = [&](const TJournalBatch&, const TJournalFile&) {
        std::unique_lock held(lock);
        entered = true;
        changed.notify_all();
        changed.wait_for(held, std::chrono::seconds(5), [&] { return released; });
        ended = true;
        return TFileSearch::TAnswer::Yes;
    };
    std::optional<bool> slowFound;
    std::thread worker([&] { slowFound = journal.Read(entries[0], folder, slow).FileFound; });
    {
        std::unique_lock held(lock);
        // Reads begin only once the worker is inside its search.
        changed.wait(held, [&] { return entered; });
    }
    TFileSearch quick;
    quick.Answer = [](const TJournalBatch&, const TJournalFile&) {
        return TFileSearch::TAnswer::No;
    };
    // Both reads of the same entry run while the slow search is still waiting.
    const TJournalRead other = journal.Read(entries[0], folder, quick);
    const TJournalRead endMark = journal.Read(entries[0], folder, TJournalDetail::EndMark);
    bool stillWaiting;
    {
        const std::lock_guard held(lock);
        // Had a read waited on the slow search, that search would have timed out and set ended
        // before the read returned.
        stillWaiting = !ended;
        released = true;
    }
    changed.notify_all();
    worker.join();
    EXPECT_TRUE(stillWaiting) << "the reads waited for the slow search to end";
    EXPECT_EQ(other.FileFound, std::optional<bool>(false));
    EXPECT_EQ(endMark.State, TJournalRead::TState::Whole);
    // The slow search itself still ends with its file found.
    EXPECT_EQ(slowFound, std::optional<bool>(true));
}

TEST_F(JournalFilesTest, DamagedFileIsReportedAsTheFolderBatchAndKept) {
    Write(42, ThreeFiles);
    Write(42, {ThreeFiles[0]});
    const std::string newest = journal.Directory() + "/" + Names().back();
    // The newest batch, last in name order, has its first two bytes overwritten, which breaks its
    // magic.
    const int fd = ::open(newest.c_str(), O_WRONLY);
    ASSERT_EQ(::pwrite(fd, "XX", 2, 0), 2);
    ::close(fd);

    // The file's name tells whose batch it was, though its header is gone.
    const auto entries = journal.EntriesFor({0x0102030405060708ull, 42});
    ASSERT_EQ(entries.size(), 2u);
    // entries[0] is the damaged newest file. It is reported as Unreadable with its reason rather
    // than passed over for the older batch.
    const TJournalRead read = journal.Read(entries[0], {0x0102030405060708ull, 42});
    EXPECT_EQ(read.State, TJournalRead::TState::Unreadable);
    EXPECT_EQ(read.Problem, "its header is damaged");
    EXPECT_TRUE(journal.EntriesFor({0x0102030405060708ull, 43}).empty()) << "not opened for others";
    // Asked for by its path after a remount, a damaged file is not known to
    // be this folder's: only the numbers in its name would tell, and they
    // name another folder.
    const TFolderIdentity remounted{0x0102030405060708ull, 43, "/home/ann/ph\xF6tos"};
    EXPECT_EQ(journal.Read(journal.EntriesFor(remounted).at(0), remounted).State,
              TJournalRead::TState::OtherFolder);
    struct stat st {};
    EXPECT_EQ(::stat(newest.c_str(), &st), 0) << "kept where it is";
}

TEST_F(JournalFilesTest, StateFilesThatAreNoJournalsAreNeverReadWhole) {
    ASSERT_TRUE(journal.Begin(SampleBatch({})));
    ASSERT_TRUE(journal.End(0, 0)); // only makes the folder
    // A name in the journal's own pattern that carries the sample device and folder inode (42 as
    // 2a) in hex, so EntriesFor offers it for the sample folder.
    const std::string base =
        journal.Directory() + "/batch-00000000000000000007-" + "102030405060708-2a.journal";
    const auto readNewest = [&] {
        const auto entries = journal.EntriesFor({0x0102030405060708ull, 42});
        EXPECT_FALSE(entries.empty());
        return entries.empty() ? TJournalRead{}
                               : journal.Read(entries[0], {0x0102030405060708ull, 42});
    };
    // A FIFO would block an open or a read forever.
    ASSERT_EQ(::mkfifo(base.c_str(), 0600), 0);
    // Read as Unreadable without blocking on the FIFO.
    TJournalRead read = readNewest();
    EXPECT_EQ(read.State, TJournalRead::TState::Unreadable);
    EXPECT_EQ(read.Problem, "it is not a regular file");
    ::unlink(base.c_str());

    // A whole batch record for one file, then 2 GB: refused unread.
    std::string head = EncodeJournal(SampleBatch({ThreeFiles[0]}));
    {
        const int fd = ::open(base.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, head.data(), head.size()), ssize_t(head.size()));
        // A 2 GiB file behind a plan of one file. It is refused on its size, judged from the file
        // count, before it is read.
        ASSERT_EQ(::ftruncate(fd, off_t(2) << 30), 0); // sparse: costs no disk
        ::close(fd);
    }
    read = readNewest();
    EXPECT_EQ(read.State, TJournalRead::TState::Unreadable);
    EXPECT_EQ(read.Problem, "it is larger than a plan of 1 files can be");
    ::unlink(base.c_str());

    // A link to a journal elsewhere is not followed.
    const std::string elsewhere = state.path() + "/elsewhere";
    {
        const int fd = ::open(elsewhere.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_EQ(::write(fd, head.data(), head.size()), ssize_t(head.size()));
        ::close(fd);
    }
    // The link has the journal's name and points at a whole plan, yet it reads as Unreadable.
    ASSERT_EQ(::symlink(elsewhere.c_str(), base.c_str()), 0);
    read = readNewest();
    EXPECT_EQ(read.State, TJournalRead::TState::Unreadable);
}

TEST_F(JournalFilesTest, BatchIsSeenOnlyWholeAndRunningWhileItsWriterHoldsIt) {
    Write(42, ThreeFiles);
    const std::vector<std::string> before = Names();
    // A reader between writing the plan and showing it finds the directory
    // as it was: nothing in part, nothing to set aside.
    static decltype(this) self;
    // The callback captures nothing, so the fixture and what it sees are reached through statics.
    static std::vector<std::string> seen;
    static TJournalRead readThen;
    self = this;
    TJournal writer(journal.Directory());
    // Runs inside Begin once the new plan is written and before it shows. At that moment the
    // listing and the newest whole batch are still the earlier Write's three files.
    writer.BeforeVisible = [] {
        seen = self->Names();
        const auto entries = self->journal.EntriesFor({0x0102030405060708ull, 42});
        readThen = self->journal.Read(entries.at(0), {0x0102030405060708ull, 42});
    };
    ASSERT_TRUE(writer.Begin(SampleBatch({ThreeFiles[0], ThreeFiles[1]})));
    EXPECT_EQ(seen, before);
    EXPECT_EQ(readThen.State, TJournalRead::TState::Whole);
    EXPECT_EQ(readThen.Batch->Files, ThreeFiles) << "the batch before";

    const auto entries = journal.EntriesFor({0x0102030405060708ull, 42});
    ASSERT_EQ(entries.size(), 2u);
    // Shown but not yet ended, the new batch reads as Running.
    EXPECT_EQ(journal.Read(entries[0], {0x0102030405060708ull, 42}).State,
              TJournalRead::TState::Running);
    ASSERT_TRUE(writer.End(2, 2));
    const TJournalRead ended = journal.Read(entries[0], {0x0102030405060708ull, 42});
    ASSERT_EQ(ended.State, TJournalRead::TState::Whole);
    EXPECT_EQ(ended.Batch->Files.size(), 2u);
    EXPECT_EQ(ended.Batch->Renamed, 2u);
    EXPECT_EQ(Names().size(), 2u) << "no temporary file left";
}

TEST_F(JournalFilesTest, BatchThatRenamedNothingLeavesNoFile) {
    Write(42, ThreeFiles);
    const std::vector<std::string> before = Names();
    ASSERT_TRUE(journal.Begin(SampleBatch({ThreeFiles[0]})));
    EXPECT_EQ(Names().size(), 2u);
    // One file tried, none renamed: Begin's file goes, and the folder holds only the earlier
    // batch.
    ASSERT_TRUE(journal.End(1, 0));
    EXPECT_EQ(Names(), before);
}

TEST_F(JournalFilesTest, StateFolderIsTheUsersAlone) {
    TJournal nested(state.path() + "/made/for/it/tamvolo");
    ASSERT_TRUE(nested.Begin(SampleBatch(ThreeFiles)));
    for (const char* sub : {"/made", "/made/for", "/made/for/it", "/made/for/it/tamvolo"}) {
        struct stat st {};
        ASSERT_EQ(::stat((state.path() + sub).c_str(), &st), 0);
        // Every folder Begin makes on the way has mode 0700, with nothing for group or others.
        EXPECT_EQ(st.st_mode & 07777, 0700u) << sub;
    }
    // One an earlier version left open is closed.
    ASSERT_EQ(::mkdir(journal.Directory().c_str(), 0755), 0);
    // A journal folder found with mode 0755 is narrowed to 0700 by the next Begin.
    ASSERT_TRUE(journal.Begin(SampleBatch(ThreeFiles)));
    struct stat st {};
    ASSERT_EQ(::stat(journal.Directory().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST_F(JournalFilesTest, StateFolderThatCannotBeMadeGivesTheRealCause) {
    const std::string file = state.path() + "/a-file";
    ASSERT_EQ(::close(::open(file.c_str(), O_WRONLY | O_CREAT, 0600)), 0);
    const std::string dangling = state.path() + "/dangling";
    ASSERT_EQ(::symlink((state.path() + "/nowhere").c_str(), dangling.c_str()), 0);
    // A regular file in the path gives ENOTDIR. A dangling link, whether inside the path or as the
    // path itself, gives ENOENT.
    const struct {
        std::string dir;
        int error;
    } cases[] = {
        {file + "/tamvolo", ENOTDIR},
        {dangling + "/tamvolo", ENOENT},
        {dangling, ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        TJournal blocked(c.dir);
        // Cleared, so that a value left from earlier cannot pass.
        errno = 0;
        EXPECT_FALSE(blocked.Begin(SampleBatch(ThreeFiles)));
        EXPECT_EQ(errno, c.error) << std::strerror(errno);
    }
}

TEST(JournalFormat, BatchRecordWithoutNanosecondsIsReadAsAWholeSecond) {
    // The batch record as written before it held nanoseconds and the new
    // names' folder: built by hand, byte for byte, not with the program's
    // own helpers, so that a change to those cannot change what old files
    // are taken to hold.
    const auto appendBytes = [](std::string& out, std::uint64_t v, int count) {
        for (int i = 0; i < count; ++i)
            out.push_back(char((v >> (8 * i)) & 0xFF)); // least significant first
    };
    std::string payload;
    // Four 8-byte fields of the old batch record, the third being the time read back below, then
    // the folder "/tmp" after its 4-byte length.
    for (const std::uint64_t field : {1ull, 2ull, 1700000000ull, 0ull})
        appendBytes(payload, field, 8);
    payload += std::string("\x04\0\0\0/tmp", 8);
    // A record is a type letter, its payload length in 4 bytes, the payload, then zlib's CRC-32 of
    // everything before it.
    std::string record = "B";
    appendBytes(record, payload.size(), 4);
    record += payload;
    const std::uint32_t crc = std::uint32_t(
        ::crc32(0L, reinterpret_cast<const Bytef*>(record.data()), uInt(record.size())));
    appendBytes(record, crc, 4);
    const TDecodedJournal d = DecodeJournal("TAMVOLO-JOURNAL1" + record);
    ASSERT_TRUE(d.Batch);
    EXPECT_EQ(d.Batch->Folder, "/tmp");
    EXPECT_EQ(d.Batch->Time, 1700000000);
    // A time without nanoseconds is read as the last nanosecond of its second.
    EXPECT_EQ(d.Batch->TimeNanoseconds, 999999999u);
    // Records of that form carry no new names' folder, which is read as empty.
    EXPECT_EQ(d.Batch->NewNameFolder, "");
}

TEST_F(JournalFilesTest, UnwritableDirectoryFailsBegin) {
    // No folder can be made under /proc, so Begin fails, and End fails too with nothing begun.
    TJournal blocked("/proc/tamvolo-cannot-be-here");
    EXPECT_FALSE(blocked.Begin(SampleBatch(ThreeFiles)));
    EXPECT_FALSE(blocked.End(3, 3));
}

// n files whose old and new names, with the inode and header, take about 80
// bytes a record: more than a megabyte from 14,000 files on.
std::vector<TJournalFile> ManyFiles(std::size_t n, const std::string& newPrefix = "Rome_") {
    std::vector<TJournalFile> files;
    char name[64];
    for (std::size_t i = 0; i < n; ++i) {
        // The zero-padded index keeps every name distinct and of one length.
        std::snprintf(name, sizeof name, "_%08zu_a_longer_name.JPG", i);
        files.push_back({1000 + i, "IMG" + std::string(name), newPrefix + name});
    }
    return files;
}

// The pieces a plan is written in join into the very bytes of the plan
// encoded whole, and none grows past its size by more than one record.
TEST(JournalFormat, PiecesJoinIntoTheBytesOfTheWholeEncoding) {
    const std::vector<TJournalFile> withLooks = {
        {5, "a\xE9", "sub/b\xE9", TFileLook{7, -1, 999999999}},
        {6, "c", "sub/d", TFileLook{~0ull, 1, 0}},
    };
    const struct {
        const char* what;
        std::vector<TJournalFile> files;
        std::size_t pieceBytes;
    } cases[] = {
        {"no files, one piece", {}, TJournalEncoder::PieceBytes},
        {"non-UTF-8 names, one piece", ThreeFiles, TJournalEncoder::PieceBytes},
        {"non-UTF-8 names, a piece a byte", ThreeFiles, 1},
        {"looks, pieces smaller than a record", withLooks, 30},
        {"pieces of a hundred bytes", ManyFiles(50), 100},
        {"more than three whole pieces", ManyFiles(50000), TJournalEncoder::PieceBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TJournalBatch batch = SampleBatch(c.files);
        std::vector<std::string> pieces;
        // The sink keeps and accepts each piece. The last argument is the size a piece fills to
        // before it is handed over.
        TJournalEncoder encoder(
            batch, batch.Files.size(),
            [&](std::string_view piece) {
                pieces.emplace_back(piece);
                return true;
            },
            c.pieceBytes);
        for (const TJournalFile& f : batch.Files)
            ASSERT_TRUE(encoder.AddFile(f.Inode, f.OldName, f.NewName, f.Look));
        ASSERT_TRUE(encoder.Finish());

        std::string joined;
        std::size_t longestName = 0;
        for (const TJournalFile& f : batch.Files)
            longestName = std::max({longestName, f.OldName.size(), f.NewName.size()});
        // A piece may pass pieceBytes by at most one record. The bound allows for the header, two
        // names of the longest length, and 64 bytes for a record's fixed fields.
        const std::size_t headBytes = EncodeJournal(SampleBatch({})).size();
        ASSERT_FALSE(pieces.empty());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_FALSE(pieces[i].empty());
            // Every piece but the last reaches at least pieceBytes.
            if (i + 1 < pieces.size()) {
                EXPECT_GE(pieces[i].size(), c.pieceBytes) << "piece " << i;
            }
            EXPECT_LT(pieces[i].size(), c.pieceBytes + headBytes + 2 * longestName + 64)
                << "piece " << i;
            joined += pieces[i];
        }
        // Uses == rather than EXPECT_EQ, so a failure does not print megabytes of bytes.
        EXPECT_TRUE(joined == EncodeJournal(batch)) << "the joined pieces differ";
    }
}

TEST(JournalFormat, NoRecordIsEncodedAfterAPieceIsRefused) {
    const TJournalBatch batch = SampleBatch(ManyFiles(100));
    int handed = 0;
    // The sink accepts the first piece and refuses the second; with 200-byte pieces, that happens
    // within a few files.
    TJournalEncoder encoder(
        batch, batch.Files.size(), [&](std::string_view) { return ++handed < 2; }, 200);
    std::size_t added = 0;
    while (added < batch.Files.size()) {
        const TJournalFile& f = batch.Files[added];
        if (!encoder.AddFile(f.Inode, f.OldName, f.NewName))
            break;
        ++added;
    }
    EXPECT_EQ(handed, 2);
    // AddFile reports the refusal, so far fewer than the 100 files are added.
    EXPECT_LT(added, 10u);
    // After a refusal, every further call fails without reaching the sink.
    EXPECT_FALSE(encoder.AddFile(1, "x", "y"));
    EXPECT_FALSE(encoder.Finish());
    EXPECT_EQ(handed, 2) << "a refusing sink was called again";
}

// A batch's plan as the batch writes it, for a real folder and a journal
// directory of its own.
class BatchPlanFileTest : public ::testing::Test {
protected:
    TempDir folder, state;
    TJournal journal{state.path() + "/tamvolo"};
    TBatchJournal recorder{journal};
    // An O_PATH handle on the folder being renamed, as Planned takes it; it is closed when the
    // fixture goes.
    int dirFd = ::open(folder.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);

    ~BatchPlanFileTest() override { ::close(dirFd); }

    // Inputs and plan of files, each renamed from its old name to its new.
    static std::pair<TRenameInputs, TPlan> PlanOf(const std::vector<TJournalFile>& files,
                                                  std::string find, std::string replace) {
        TRenameInputs in;
        in.FindPrefix = std::move(find);
        in.ReplacePrefix = std::move(replace);
        TPlan plan;
        for (std::size_t i = 0; i < files.size(); ++i) {
            in.Items.push_back(files[i].OldName);
            // Each plan entry holds the file's index in Items, its inode and its looks.
            plan.Add(i, files[i].Inode, files[i].Look);
        }
        return {std::move(in), std::move(plan)};
    }
    // Every name in the journal directory, hidden ones too.
    std::vector<std::string> StateFiles() const {
        std::vector<std::string> out;
        if (DIR* d = ::opendir(journal.Directory().c_str())) {
            while (dirent* e = ::readdir(d))
                if (std::string_view(e->d_name) != "." && std::string_view(e->d_name) != "..")
                    out.push_back(e->d_name);
            ::closedir(d);
        }
        return out;
    }
};

TEST_F(BatchPlanFileTest, PlanOnDiskIsTheWholeEncodingByteForByte) {
    // Names with bytes that are not valid UTF-8, and one file whose looks are all zero.
    const std::vector<TJournalFile> looked = {
        {21, "IMG_\xC3\x28.JPG", "Rome_\xC3\x28.JPG", TFileLook{100, 1700000000, 5}},
        {22, "IMG_2.JPG", "Rome_2.JPG", TFileLook{0, 0, 0}},
    };
    const struct {
        const char* what;
        std::vector<TJournalFile> files;
        std::string replace, newNameFolder;
    } cases[] = {
        {"non-UTF-8 names",
         {{11, "IMG_001.JPG", "Rome_001.JPG"},
          {12, "IMG_\xFF\xFE.JPG", "Rome_\xFF\xFE.JPG"},
          {13, "IMG", "Rome"}},
         "Rome",
         ""},
        {"a replace prefix with a folder part",
         {{31, "IMG_1.JPG", "trip/2024/Rome_1.JPG"},
          {32, "IMG_\xFF.JPG", "trip/2024/Rome_\xFF.JPG"}},
         "trip/2024/Rome",
         "trip/2024/"},
        {"files known by their looks", looked, "Rome", ""},
        {"a plan of several pieces", ManyFiles(40000, "sub/R"), "sub/R", "sub/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case finds "IMG". The new names' folder is what the replace holds up to its last
        // slash: "trip/2024/" for "trip/2024/Rome", and "" for "Rome".
        const auto [in, plan] = PlanOf(c.files, "IMG", c.replace);
        std::string reason;
        ASSERT_TRUE(recorder.Planned(in, dirFd, plan, reason)) << reason;
        const std::vector<std::string> names = StateFiles();
        ASSERT_EQ(names.size(), 1u);
        const std::string onDisk = state.read("tamvolo/" + names[0]);

        const TDecodedJournal read = DecodeJournal(onDisk);
        ASSERT_TRUE(read.Batch);
        EXPECT_EQ(read.Batch->Files, c.files);
        TJournalBatch expected;
        // The expected batch is rebuilt from the folder itself; only the times, taken as the plan
        // is written, come from what was read.
        expected.Folder = FolderPathOf(dirFd);
        struct stat st {};
        ASSERT_EQ(::fstat(dirFd, &st), 0);
        expected.Device = st.st_dev;
        expected.FolderInode = st.st_ino;
        expected.Time = read.Batch->Time;
        expected.TimeNanoseconds = read.Batch->TimeNanoseconds;
        expected.NewNameFolder = c.newNameFolder;
        expected.Files = c.files;
        // The size is compared first, for a short message when the bytes differ.
        EXPECT_EQ(onDisk.size(), EncodeJournal(expected).size());
        EXPECT_TRUE(onDisk == EncodeJournal(expected)) << "the bytes on disk differ";
        recorder.Ended(0, 0, {}); // renamed nothing: its file goes
        EXPECT_EQ(StateFiles(), std::vector<std::string>{});
    }
}

// A plan that does not fit on the disk: the write fails after its first
// pieces, the batch is told why, and nothing is left behind, the folder
// not held. The file size limit stands for a full disk, in a child.
TEST_F(BatchPlanFileTest, PlanCutShortByAFailingWriteLeavesNothingBehind) {
    const auto [in, plan] = PlanOf(ManyFiles(40000), "IMG", "Rome_");
    // The limit is set in a child, so the test process keeps its own; the child reports through
    // its exit code.
    const pid_t child = ::fork();
    // Ignoring SIGXFSZ turns a write past the limit into a failure with EFBIG rather than a killed
    // process.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // One and a half pieces: the first piece fits, and the second goes past the limit.
        const rlimit small{3 * TJournalEncoder::PieceBytes / 2,
                           3 * TJournalEncoder::PieceBytes / 2};
        ::setrlimit(RLIMIT_FSIZE, &small);
        std::string reason;
        if (recorder.Planned(in, dirFd, plan, reason))
            ::_exit(2);
        if (reason != std::strerror(EFBIG))
            ::_exit(3);
        // The Undo lock must be free: a plan that failed no longer holds the folder.
        if (TFolderLock(dirFd, TFolderLock::TKind::Undo).Busy())
            ::_exit(4);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: written, 3: another reason, 4: folder still held";
    // The parent then finds no file at all in the journal folder, hidden ones included.
    EXPECT_EQ(StateFiles(), std::vector<std::string>{});
}

// A write that fails partway: Begin fails with the write's own error and
// leaves nothing behind, whether or not the plan's writer heeded the refusal
// and stopped. The file size limit stands for a full disk, in a child.
TEST_F(JournalFilesTest, PlanWhoseWriteFailsPartwayLeavesNothingBehind) {
    const std::string piece(TJournalEncoder::PieceBytes, 'x');
    for (const bool writerStops : {true, false}) {
        SCOPED_TRACE(writerStops ? "the writer stops" : "the writer goes on");
        const pid_t child = ::fork();
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit small{3 * piece.size() / 2, 3 * piece.size() / 2};
            ::setrlimit(RLIMIT_FSIZE, &small);
            // Counts finished loop steps. With room for one and a half pieces the second write
            // fails, so a writer that stops ends at 1 and the other at 3.
            int pieces = 0;
            // Three full pieces. A writer that stops returns at the first refusal; the other
            // ignores it and writes on.
            const auto writePlan = [&](const TJournalSink& write) {
                for (int i = 0; i < 3; ++i, ++pieces)
                    if (!write(piece) && writerStops)
                        return false;
                return true;
            };
            errno = 0;
            // Begin is handed a plan writer in place of a batch.
            if (journal.Begin(writePlan, 1, 2))
                ::_exit(2);
            if (errno != EFBIG)
                ::_exit(3);
            ::_exit(pieces == (writerStops ? 1 : 3) ? 0 : 4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "2: written, 3: another error, 4: pieces written";
        std::vector<std::string> left;
        if (DIR* d = ::opendir(journal.Directory().c_str())) {
            while (dirent* e = ::readdir(d))
                if (std::string_view(e->d_name) != "." && std::string_view(e->d_name) != "..")
                    left.push_back(e->d_name);
            ::closedir(d);
        }
        // Nothing is left in the journal folder in either case.
        EXPECT_EQ(left, std::vector<std::string>{});
    }
}

} // namespace
