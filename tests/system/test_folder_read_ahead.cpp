// The start folder read ahead: taken only for the same folder, unchanged
// since the read began; anything else is left to the caller's own read.
#include "Exception.h"
#include "FileListing.h"
#include "FolderReadAhead.h"
#include "FolderSnapshot.h"
#include "TempDir.h"

#include <chrono>
#include <cstdio>
#include <future>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace tamvolo;
using tamvolo::test::TempDir;

namespace {

std::vector<std::string> Names(const TFileListing& listing) {
    std::vector<std::string> out;
    for (std::size_t row = 0; row < listing.Count(); ++row)
        out.emplace_back(listing.Name(row));
    return out;
}

void MakeFolder(const TempDir& dir) {
    for (const char* n : {"IMG_10.jpg", "img_9.JPG", "b.txt", "noext", ".hidden", "bad\xff.txt"})
        dir.write(n);
    dir.mkdir("sub");
    ::symlink("sub", (dir / "todir").c_str());
}

} // namespace

TEST(FolderReadAhead, TakenForTheSameFolderHowEverItIsSpelt) {
    TempDir dir;
    MakeFolder(dir);
    TFolderReadAhead ahead(dir.path());
    // The window asks with the path its folder pane has, not the one given.
    TFolderReadAhead::TTaken taken = ahead.Take(dir.path() + "/sub/..");
    ASSERT_TRUE(taken.Folder);
    ASSERT_TRUE(taken.Files.valid());
    const std::shared_ptr<const TFileListing> files = taken.Files.get();
    ASSERT_TRUE(files);
    EXPECT_EQ(files->Folder, taken.Folder); // over the read given, not a copy
    EXPECT_EQ(Names(*files), Names(*ListFiles(ReadFolder(dir.path()), "*")));
    std::vector<std::string> subfolders = SubfolderNames(*taken.Folder);
    std::sort(subfolders.begin(), subfolders.end());
    EXPECT_EQ(subfolders, (std::vector<std::string>{"sub", "todir"}));
    // Taken once: a later read of the folder reads it again.
    EXPECT_FALSE(ahead.Take(dir.path()).Folder);
}

TEST(FolderReadAhead, NotTakenForAnotherOrAChangedFolder) {
    const struct {
        const char* what;
        // Done after the read ahead began; gives the path the window asks for.
        std::string (*meanwhile)(const TempDir& dir, const TempDir& other);
    } cases[] = {
        {"another folder asked", [](const TempDir&, const TempDir& other) { return other.path(); }},
        {"a file made",
         [](const TempDir& dir, const TempDir&) {
             dir.write("new.txt");
             return dir.path();
         }},
        {"a file removed",
         [](const TempDir& dir, const TempDir&) {
             ::unlink((dir / "b.txt").c_str());
             return dir.path();
         }},
        {"a file renamed",
         [](const TempDir& dir, const TempDir&) {
             ::rename((dir / "b.txt").c_str(), (dir / "c.txt").c_str());
             return dir.path();
         }},
        {"a file's mode changed",
         [](const TempDir& dir, const TempDir&) {
             ::chmod((dir / "b.txt").c_str(), 0600);
             return dir.path();
         }},
        {"the folder moved away, another put at its path",
         [](const TempDir& dir, const TempDir& other) {
             const std::string away = other / "away";
             ::rename(dir.path().c_str(), away.c_str());
             ::mkdir(dir.path().c_str(), 0755);
             return dir.path();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir, other;
        MakeFolder(dir);
        TFolderReadAhead ahead(dir.path());
        const std::string asked = c.meanwhile(dir, other);
        EXPECT_FALSE(ahead.Take(asked).Folder);
    }
}

TEST(FolderReadAhead, NothingBegunForWhatIsNoFolder) {
    TempDir dir;
    dir.write("file");
    for (const std::string& path : {dir / "file", dir / "missing"}) {
        SCOPED_TRACE(path);
        TFolderReadAhead ahead(path);
        EXPECT_FALSE(ahead.Take(path).Folder);
    }
}

// A read ahead that fails gives nothing, so that the caller's own read
// fails and words the failure as every read does. Here the read ahead's
// watch takes the last descriptor the process may open.
TEST(FolderReadAhead, AFailedReadIsLeftToTheCallersOwnRead) {
    TempDir dir;
    MakeFolder(dir);
    const int lowestFree = ::dup(0);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit tight = saved;
    tight.rlim_cur = rlim_t(lowestFree) + 1;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    TFolderReadAhead::TTaken taken;
    QString ownReadError;
    {
        TFolderReadAhead ahead(dir.path());
        taken = ahead.Take(dir.path());
        try {
            ReadFolder(dir.path());
        } catch (const Exception& e) {
            ownReadError = e.Message();
        }
    }
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_FALSE(taken.Folder);
    EXPECT_EQ(ownReadError.toStdString(), "Too many open files");
}

// The window asks whether the read has ended before it waits for it: a read
// still running is taken after the window shows.
TEST(FolderReadAhead, TellsWhetherItsReadHasEnded) {
    TempDir dir;
    MakeFolder(dir);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    TFolderReadAhead ahead(dir.path(), [released](const std::string& path) {
        released.wait();
        return ReadFolder(path);
    });
    EXPECT_FALSE(ahead.ReadEndsWithin(std::chrono::milliseconds(20)));
    release.set_value();
    EXPECT_TRUE(ahead.ReadEndsWithin(std::chrono::seconds(30)));
    TFolderReadAhead::TTaken taken = ahead.Take(dir.path());
    ASSERT_TRUE(taken.Folder);
    EXPECT_EQ(taken.Folder->Size(), ReadFolder(dir.path())->Size());
    EXPECT_TRUE(ahead.ReadEndsWithin(std::chrono::milliseconds(0))); // taken
}
