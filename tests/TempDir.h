/*
 * Gives tests a throwaway folder and a scoped working directory. TempDir makes a unique folder
 * under $TMPDIR, or under /tmp when that is unset or empty, and offers path joining, small file
 * writes and reads, folder creation and a sorted top-level listing; it deletes the whole tree when
 * destroyed. ScopedChdir moves the process into a folder and returns to the earlier working
 * directory when its scope ends.
 */
#pragma once

// A scratch directory for tests over real files; removed with everything in it.

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tamvolo::test {

class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/tamvolo-test-XXXXXX";
        // mkdtemp writes the chosen name into tmpl in place, so Path is set only once a folder
        // exists.
        if (!::mkdtemp(tmpl.data()))
            throw std::runtime_error("mkdtemp failed");
        Path = tmpl;
    }
    // Removes children before their folder (FTW_DEPTH) and does not follow symbolic links
    // (FTW_PHYS), so a link inside is removed itself. Removal errors are not reported, and the
    // walk keeps at most 16 descriptors open.
    ~TempDir() {
        ::nftw(
            Path.c_str(),
            [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return Path; }
    std::string operator/(const std::string& name) const { return Path + "/" + name; }

    // Creates or truncates the file. The default gives it one byte; an empty content leaves it at
    // zero length without a write call.
    void write(const std::string& name, const std::string& content = "x") const {
        const int fd = ::open((*this / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            throw std::runtime_error("cannot create " + name);
        if (!content.empty() && ::write(fd, content.data(), content.size()) < 0) {
            ::close(fd);
            throw std::runtime_error("cannot write " + name);
        }
        ::close(fd);
    }
    std::string read(const std::string& name) const {
        std::string out;
        const int fd = ::open((*this / name).c_str(), O_RDONLY);
        if (fd < 0)
            return "<missing>";
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0)
            out.append(buf, std::size_t(n));
        ::close(fd);
        return out;
    }
    void mkdir(const std::string& name) const { ::mkdir((*this / name).c_str(), 0755); }
    // Every entry but "." and "..", sorted by bytes.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        if (DIR* d = ::opendir(Path.c_str())) {
            while (dirent* e = ::readdir(d)) {
                const std::string n = e->d_name;
                if (n != "." && n != "..")
                    out.push_back(n);
            }
            ::closedir(d);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::string Path;
};

// Changes into a directory for the scope, as the file browser keeps the
// process in the listed directory.
class ScopedChdir {
public:
    explicit ScopedChdir(const std::string& dir) {
        char buf[4096];
        // When getcwd fails, for instance on a path over 4096 bytes, the destructor goes back to
        // "/".
        Old = ::getcwd(buf, sizeof buf) ? buf : "/";
        if (::chdir(dir.c_str()) != 0)
            throw std::runtime_error("chdir failed");
    }
    ~ScopedChdir() { (void)::chdir(Old.c_str()); }

private:
    std::string Old;
};

} // namespace tamvolo::test
