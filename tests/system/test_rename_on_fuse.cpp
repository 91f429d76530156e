// Renames on a FUSE file system, which has no RENAME_NOREPLACE, with another
// program saving files in the folder at the same time.
#include "FileRoutines.h"
#include "TempDir.h"

#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace tamvolo;
using tamvolo::test::TempDir;

namespace {

int Run(const std::vector<std::string>& argv) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A bindfs view of a folder, taken away again however the test ends.
class BindfsMount {
public:
    BindfsMount(const std::string& source, const std::string& mountPoint) : Point(mountPoint) {
        if (::access("/dev/fuse", R_OK | W_OK) != 0) {
            Why = "/dev/fuse is missing or not usable here";
            return;
        }
        const int rc = Run({"bindfs", source, mountPoint});
        if (rc == 127)
            Why = "bindfs is not installed (scripts/setup.sh installs it)";
        else if (rc != 0)
            Why = "bindfs could not mount here (exit " + std::to_string(rc) + ")";
        Mounted = rc == 0;
    }
    ~BindfsMount() {
        if (Mounted && Run({"fusermount", "-u", "-z", Point}) != 0)
            ::umount2(Point.c_str(), MNT_DETACH);
    }
    BindfsMount(const BindfsMount&) = delete;
    BindfsMount& operator=(const BindfsMount&) = delete;

    bool Mounted = false;
    std::string Why;

private:
    std::string Point;
};

void WriteFile(const std::string& path, const std::string& content) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        ::_exit(3);
    if (::write(fd, content.data(), content.size()) != ssize_t(content.size()))
        ::_exit(3);
    ::close(fd);
}

// The other program: as soon as Rome_i shows up, it saves IMG_i the way
// editors and sync clients do, a new copy renamed over the name. It works on
// the folder under the mount, and has each copy ready beforehand, so that it
// is as quick as it can be.
[[noreturn]] void SaveEachAsItIsRenamed(const std::string& dir, int count) {
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        const std::string copy = dir + "/IMG_" + n + ".saving";
        WriteFile(copy, "save " + n);
        const std::string renamed = dir + "/Rome_" + n;
        struct stat st {};
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (::stat(renamed.c_str(), &st) != 0) {
            if (std::chrono::steady_clock::now() > giveUp)
                ::_exit(2);
        }
        if (::rename(copy.c_str(), (dir + "/IMG_" + n).c_str()) != 0)
            ::_exit(4);
    }
    ::_exit(0);
}

int CountTemporaries(const std::string& dir) {
    int count = 0;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d))
            count += std::string(e->d_name).rfind(".tamvolo-", 0) == 0;
        ::closedir(d);
    }
    return count;
}

} // namespace

TEST(RenameOnFuse, EveryOriginalAndEverySaveSurviveARacingSaver) {
    TempDir base;
    base.mkdir("src");
    base.mkdir("mnt");
    BindfsMount mount(base / "src", base / "mnt");
    if (!mount.Mounted) {
        if (mount.Why.rfind("bindfs is not installed", 0) == 0)
            FAIL() << mount.Why;
        GTEST_SKIP() << mount.Why;
    }
    const int count = 2000;
    for (int i = 0; i < count; ++i)
        base.write("src/IMG_" + std::to_string(i), "original " + std::to_string(i));

    const pid_t saver = ::fork();
    ASSERT_GE(saver, 0);
    if (saver == 0)
        SaveEachAsItIsRenamed(base / "src", count);

    const std::string dir = base / "mnt";
    const int fd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        std::string leftAs;
        if (!RenameFileAt(fd, "IMG_" + n, fd, "Rome_" + n, &leftAs))
            ++failed;
        EXPECT_EQ(leftAs, "");
    }
    ::close(fd);
    int status = 0;
    ASSERT_EQ(::waitpid(saver, &status, 0), saver);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "saver status " << status;

    // Rome_i may show up as the placeholder the rename reserves it with, and
    // the save then come before the file is renamed onto it: the save has
    // replaced the original under IMG_i, as it would anywhere, and is renamed
    // with it. Either way no save is lost and every rename happened.
    int lostSaves = 0, lostOriginals = 0, between = 0, stillUnderOldName = 0;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        const std::string rome = base.read("src/Rome_" + n);
        if (rome == "save " + n) {
            ++between;
            stillUnderOldName += FileExists(base / ("src/IMG_" + n));
        } else {
            lostOriginals += rome != "original " + n;
            lostSaves += base.read("src/IMG_" + n) != "save " + n;
        }
    }
    EXPECT_EQ(lostOriginals, 0);
    EXPECT_EQ(lostSaves, 0);
    EXPECT_EQ(stillUnderOldName, 0);
    EXPECT_EQ(failed, 0);
    std::cout << "saves that came between reserving and renaming: " << between << "\n";
    EXPECT_EQ(CountTemporaries(base / "src"), 0);
}

TEST(FolderCapabilities, KernelFileSystemsAnswerWithoutAProbeAndFuseIsProbedCleanly) {
    TempDir base;
    base.mkdir("src");
    base.mkdir("mnt");
    const TFolderCapabilities native = FolderCapabilitiesAt(AT_FDCWD, base / "src");
    EXPECT_TRUE(native.NoReplaceRename);
    EXPECT_EQ(RenameMethodFor(native), TRenameMethod::NoReplace);
    EXPECT_TRUE(native.CaseSensitive);
    EXPECT_EQ(CountTemporaries(base / "src"), 0) << "a kernel file system is not probed";

    BindfsMount mount(base / "src", base / "mnt");
    if (!mount.Mounted) {
        if (mount.Why.rfind("bindfs is not installed", 0) == 0)
            FAIL() << mount.Why;
        GTEST_SKIP() << mount.Why;
    }
    ForgetFolderCapabilities();
    const TFolderCapabilities fuse = FolderCapabilitiesAt(AT_FDCWD, base / "mnt");
    EXPECT_FALSE(fuse.NoReplaceRename);
    EXPECT_TRUE(fuse.HardLinks);
    EXPECT_TRUE(fuse.LinkedNamesShareInode);
    EXPECT_TRUE(fuse.InodesFollowRenames);
    EXPECT_TRUE(fuse.CaseSensitive);
    EXPECT_FALSE(fuse.Guessed);
    EXPECT_EQ(fuse.FileSystem, "fuse");
    EXPECT_EQ(RenameMethodFor(fuse), TRenameMethod::Placeholder);
    EXPECT_EQ(CountTemporaries(base / "src"), 0) << "the probe's files are removed";
}
