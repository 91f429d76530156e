#include "Journal.h"
#include "TempDir.h"

#include <QByteArray>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tamvolo;
using tamvolo::test::TempDir;

namespace {

TJournalBatch SampleBatch(std::vector<TJournalFile> files) {
    TJournalBatch b;
    b.Folder = "/home/ann/ph\xF6tos";
    b.Device = 0x0102030405060708ull;
    b.FolderInode = 42;
    b.Time = 1700000000;
    b.Files = std::move(files);
    return b;
}

const std::vector<TJournalFile> ThreeFiles = {
    {11, "IMG_001.JPG", "Rome_001.JPG"},
    {12, "IMG_\xFF\xFE.JPG", "Rome_\xFF\xFE.JPG"},
    {13, "IMG_", ""},
};

void ExpectSameBatch(const TJournalBatch& a, const TJournalBatch& b) {
    EXPECT_EQ(a.Folder, b.Folder);
    EXPECT_EQ(a.Device, b.Device);
    EXPECT_EQ(a.FolderInode, b.FolderInode);
    EXPECT_EQ(a.Time, b.Time);
    EXPECT_EQ(a.Files, b.Files);
    EXPECT_EQ(a.Tried, b.Tried);
}

TEST(JournalFormat, RoundTripKeepsEveryByte) {
    const std::string withNul("a\0b", 3);
    const std::string longName(4000, '\x80');
    const struct {
        const char* what;
        std::vector<TJournalFile> files;
        std::optional<std::uint64_t> tried;
    } cases[] = {
        {"plan only", ThreeFiles, std::nullopt},
        {"ended", ThreeFiles, 2},
        {"no files", {}, 0},
        {"odd bytes", {{~0ull, withNul, "\n\r\t "}, {0, longName, longName + "x"}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TJournalBatch batch = SampleBatch(c.files);
        batch.Tried = c.tried;
        const std::string bytes = EncodeJournal(batch);
        const TDecodedJournal back = DecodeJournal(bytes);
        ASSERT_TRUE(back.Batch);
        ExpectSameBatch(*back.Batch, batch);
        EXPECT_EQ(back.WholeLength, bytes.size());
    }
}

TEST(JournalFormat, DamagedTailIsReadUpToTheLastWholeRecord) {
    TJournalBatch ended = SampleBatch(ThreeFiles);
    ended.Tried = 3;
    const std::string whole = EncodeJournal(ended);
    const std::size_t headerEnd = EncodeJournal(SampleBatch({})).size();
    const std::size_t planEnd = EncodeJournal(SampleBatch(ThreeFiles)).size();
    const std::size_t secondFileEnd =
        EncodeJournal(SampleBatch({ThreeFiles[0], ThreeFiles[1]})).size();

    const struct {
        const char* what;
        std::string bytes;
        bool batch;
        std::size_t files;
        bool tried;
    } cases[] = {
        {"empty", "", false, 0, false},
        {"magic cut", whole.substr(0, 7), false, 0, false},
        {"wrong magic", "X" + whole.substr(1), false, 0, false},
        {"batch record cut", whole.substr(0, headerEnd - 3), false, 0, false},
        {"only the batch record", whole.substr(0, headerEnd), true, 0, false},
        {"third file cut", whole.substr(0, secondFileEnd + 5), true, 2, false},
        {"end mark cut", whole.substr(0, whole.size() - 1), true, 3, false},
        {"third file's byte flipped",
         whole.substr(0, secondFileEnd + 12) + char(whole[secondFileEnd + 12] ^ 1) +
             whole.substr(secondFileEnd + 13),
         true, 2, false},
        {"garbage after the plan", whole.substr(0, planEnd) + "\x01\x02\x03garbage garbage", true,
         3, false},
        {"whole", whole, true, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TDecodedJournal d = DecodeJournal(c.bytes);
        ASSERT_EQ(bool(d.Batch), c.batch);
        if (!c.batch)
            continue;
        EXPECT_EQ(d.Batch->Folder, ended.Folder);
        ASSERT_EQ(d.Batch->Files.size(), c.files);
        for (std::size_t i = 0; i < c.files; ++i)
            EXPECT_EQ(d.Batch->Files[i], ThreeFiles[i]);
        EXPECT_EQ(d.Batch->Tried.has_value(), c.tried);
    }
}

TEST(JournalDirectory, FollowsXdgStateHome) {
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", "/var/state");
    EXPECT_EQ(JournalDirectory(), "/var/state/tamvolo");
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
    TempDir state;
    TJournal journal{state.path() + "/tamvolo"};

    void Write(std::uint64_t folderInode, std::vector<TJournalFile> files, bool end = true) {
        TJournalBatch b = SampleBatch(std::move(files));
        b.FolderInode = folderInode;
        ASSERT_TRUE(journal.Begin(b));
        if (end) {
            ASSERT_TRUE(journal.End(b.Files.size()));
        }
    }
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
    EXPECT_FALSE(journal.LastBatchFor(0x0102030405060708ull, 42));
    Write(42, ThreeFiles);
    Write(7, {{1, "a", "b"}});
    Write(42, {ThreeFiles[0]});
    Write(7, {{2, "c", "d"}});

    // A second journal over the same directory: what a restarted program sees.
    const TJournal restarted(journal.Directory());
    const auto last = restarted.LastBatchFor(0x0102030405060708ull, 42);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->Files, std::vector<TJournalFile>{ThreeFiles[0]});
    EXPECT_EQ(last->Tried, 1u);
    EXPECT_FALSE(last->Undone);
    EXPECT_FALSE(restarted.LastBatchFor(0x0102030405060708ull, 43));
    EXPECT_FALSE(restarted.LastBatchFor(1, 42));
}

TEST_F(JournalFilesTest, UndoneBatchIsNoLongerOffered) {
    Write(42, ThreeFiles);
    EXPECT_TRUE(journal.CanUndo(0x0102030405060708ull, 42));
    auto batch = journal.LastBatchFor(0x0102030405060708ull, 42);
    ASSERT_TRUE(batch);
    ASSERT_TRUE(journal.MarkUndone(*batch));
    EXPECT_FALSE(journal.CanUndo(0x0102030405060708ull, 42));
    const auto again = journal.LastBatchFor(0x0102030405060708ull, 42);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->Undone);
    EXPECT_EQ(again->Files, ThreeFiles);
}

TEST_F(JournalFilesTest, KeepsTheNewestTwentyBatches) {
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
        path = journal.Directory() + "/" + Names().front();
        EXPECT_FALSE(journal.LastBatchFor(0x0102030405060708ull, 42));
    } // gone without its end mark, as after a kill
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    ASSERT_EQ(::truncate(path.c_str(), st.st_size - 4), 0);
    const auto batch = journal.LastBatchFor(0x0102030405060708ull, 42);
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->Files, (std::vector<TJournalFile>{ThreeFiles[0], ThreeFiles[1]}));
    EXPECT_FALSE(batch->Tried);
}

TEST_F(JournalFilesTest, DamagedFileIsKeptAside) {
    Write(42, ThreeFiles);
    Write(42, {ThreeFiles[0]});
    const std::string newest = journal.Directory() + "/" + Names().back();
    const int fd = ::open(newest.c_str(), O_WRONLY);
    ASSERT_EQ(::pwrite(fd, "XX", 2, 0), 2);
    ::close(fd);

    const auto batch = journal.LastBatchFor(0x0102030405060708ull, 42);
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->Files, ThreeFiles) << "the batch before the damaged one";
    struct stat st {};
    EXPECT_NE(::stat(newest.c_str(), &st), 0);
    EXPECT_EQ(::stat((newest + ".damaged").c_str(), &st), 0) << "kept, not dropped";
    EXPECT_EQ(st.st_size, off_t(EncodeJournal([] {
                                    TJournalBatch b = SampleBatch({ThreeFiles[0]});
                                    b.Tried = 1;
                                    return b;
                                }())
                                    .size()));
}

TEST_F(JournalFilesTest, UnwritableDirectoryFailsBegin) {
    TJournal blocked("/proc/tamvolo-cannot-be-here");
    EXPECT_FALSE(blocked.Begin(SampleBatch(ThreeFiles)));
    EXPECT_FALSE(blocked.End(3));
}

} // namespace
