#include "CliRename.h"

#include "DirectoryReader.h"
#include "Exception.h"
#include "FileRoutines.h"
#include "NewFileName.h"
#include "PrefixTest.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tamvolo::cli {
namespace {

class TFolder {
public:
    explicit TFolder(const std::string& path)
        : Fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), Error(errno) {}
    ~TFolder() {
        if (Fd >= 0)
            ::close(Fd);
    }
    TFolder(const TFolder&) = delete;
    TFolder& operator=(const TFolder&) = delete;
    int Get() const { return Fd; }
    int OpenError() const { return Error; }

private:
    int Fd;
    int Error;
};

struct TCounts {
    int Matched = 0;
    int Renamed = 0;
    int Unchanged = 0;
    int Gone = 0;
    int Failed = 0;
    int NotTried = 0; // matching files after a stop
};

std::string Plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Summary(const TCounts& c) {
    if (c.Matched == 0)
        return "no matching files found";
    std::string text = Plural(c.Renamed, "file renamed", "files renamed");
    if (c.Unchanged)
        text += ", " + std::to_string(c.Unchanged) + " unchanged";
    if (c.Gone)
        text += ", " + std::to_string(c.Gone) + " gone before their turn";
    if (c.Failed)
        text += ", " + std::to_string(c.Failed) + " failed";
    if (c.NotTried)
        text += "; stopped at the first failure, " + Plural(c.NotTried, "file", "files") +
                " not tried (--keep-going goes on)";
    return text;
}

// The names of the file list, in its order; empty with a message on failure.
bool ListFolder(const TCliRequest& request, const TFolder& folder, TCliOutput& output,
                std::vector<TDirEntry>& entries) {
    const std::string where = "cannot read folder " + output.Quoted(request.Directory) + ": ";
    if (folder.Get() < 0) {
        output.Error(where + std::strerror(folder.OpenError()));
        return false;
    }
    try {
        entries = ReadFileEntries(request.Directory, request.Mask);
    } catch (const Exception& e) {
        output.Error(where + e.what());
        return false;
    }
    return true;
}

} // namespace

int RunRename(const TCliRequest& request, TCliOutput& output) {
    const TFolder folder(request.Directory);
    std::vector<TDirEntry> entries;
    if (!ListFolder(request, folder, output, entries))
        return ExitUsage;
    const int fd = folder.Get();
    TCounts counts;
    bool stopped = false;
    for (const TDirEntry& entry : entries) {
        const std::string& name = entry.name;
        if (!PrefixMatches(name, request.FindPrefix, request.IgnoreCase))
            continue;
        ++counts.Matched;
        if (stopped) {
            ++counts.NotTried;
            continue;
        }
        // Gone since the listing (or renamed already, when two patterns of
        // the mask listed it twice): passed over, as in the window.
        if (!FileExistsAt(fd, name)) {
            ++counts.Gone;
            continue;
        }
        const std::string newName =
            NewFileName(name, request.FindPrefix, request.ReplacePrefix, request.CaseChoice);
        if (newName == name) {
            ++counts.Unchanged;
        } else if (RenameFileAt(fd, name, fd, newName)) {
            ++counts.Renamed;
            output.Renamed(name, newName);
        } else {
            const int error = errno;
            ++counts.Failed;
            output.Error("cannot rename " + output.Quoted(name) + " to " + output.Quoted(newName) +
                         ": " + std::strerror(error));
            stopped = !request.KeepGoing;
        }
    }
    output.Error(Summary(counts));
    output.Flush();
    return counts.Failed ? ExitFailed : ExitOk;
}

} // namespace tamvolo::cli
