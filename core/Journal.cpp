#include "Journal.h"

#include "FileRoutines.h"
#include "RetryOnInterrupt.h"

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamvolo {
namespace {

constexpr std::string_view PlanSuffix = ".journal";
constexpr std::string_view UndoneSuffix = ".undone";
constexpr std::string_view NamePrefix = "batch-";
// A plan written where the file system cannot make nameless files, before it
// is renamed into place; readers never look at these names.
constexpr std::string_view TempPrefix = ".batch-";
constexpr std::string_view TempSuffix = ".tmp";

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = RetryOnInterrupt([&] { return ::write(fd, bytes.data(), bytes.size()); });
        if (n < 0)
            return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

// The parts of a journal file's name.
struct TNameParts {
    std::uint64_t Seq = 0;
    bool Undone = false;
    bool NamesFolder = false;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
};

bool ParseNumber(std::string_view digits, int base, std::size_t maxLength, std::uint64_t& out) {
    if (digits.empty() || digits.size() > maxLength)
        return false;
    out = 0;
    for (char c : digits) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else
            return false;
        out = out * std::uint64_t(base) + std::uint64_t(v);
    }
    return true;
}

// "batch-<sequence>-<device>-<inode>.journal" or ".undone", the two numbers
// of the folder in hexadecimal; written before the folder was in the name,
// "batch-<sequence>.journal". Nothing for any other name.
std::optional<TNameParts> ParseName(std::string_view name) {
    TNameParts parts;
    if (!name.starts_with(NamePrefix))
        return std::nullopt;
    name.remove_prefix(NamePrefix.size());
    if (name.ends_with(PlanSuffix))
        name.remove_suffix(PlanSuffix.size());
    else if (name.ends_with(UndoneSuffix)) {
        name.remove_suffix(UndoneSuffix.size());
        parts.Undone = true;
    } else
        return std::nullopt;
    const std::size_t dash = name.find('-');
    if (!ParseNumber(name.substr(0, dash), 10, 20, parts.Seq))
        return std::nullopt;
    if (dash == std::string_view::npos)
        return parts;
    const std::string_view folder = name.substr(dash + 1);
    const std::size_t second = folder.find('-');
    if (second == std::string_view::npos ||
        !ParseNumber(folder.substr(0, second), 16, 16, parts.Device) ||
        !ParseNumber(folder.substr(second + 1), 16, 16, parts.Inode))
        return std::nullopt;
    parts.NamesFolder = true;
    return parts;
}

// The folder's identity in the name lets a reader pass over other folders'
// batches unopened, and say which folder a damaged file belonged to.
std::string BatchFileName(std::uint64_t seq, std::uint64_t device, std::uint64_t inode) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "batch-%020llu-%llx-%llx", static_cast<unsigned long long>(seq),
                  static_cast<unsigned long long>(device), static_cast<unsigned long long>(inode));
    return std::string(buf) + std::string(PlanSuffix);
}

} // namespace

std::string JournalDirectory() {
    const QByteArray state = qgetenv("XDG_STATE_HOME");
    if (!state.isEmpty() && state.startsWith('/'))
        return state.toStdString() + "/tamvolo";
    return QDir::homePath().toStdString() + "/.local/state/tamvolo";
}

TFolderLock::TFolderLock(int dirFd, TKind kind)
    : Fd(::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (Fd.IsOpen() &&
        ::flock(Fd.Get(), (kind == TKind::Batch ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        IsBusy = errno == EWOULDBLOCK;
        Fd.Reset();
    }
}

TJournal::TJournal(std::string directory) : Dir(std::move(directory)) {}

bool TJournal::Begin(const TJournalBatch& plan) {
    TJournalBatch head = plan;
    head.Tried.reset();
    return Begin(EncodeJournal(head), plan.Device, plan.FolderInode);
}

bool TJournal::Begin(std::string_view encodedPlan, std::uint64_t device, std::uint64_t inode) {
    return Begin([&](const TJournalSink& write) { return write(encodedPlan); }, device, inode);
}

bool TJournal::Begin(const TPlanWriter& writePlan, std::uint64_t device, std::uint64_t inode) {
    Fd.Reset();
    if (!MakeDirectory())
        return false;
    std::string tempName;
    TOwnedFd file(CreateHidden(tempName));
    if (!file.IsOpen())
        return false;
    const int fd = file.Get();
    // The first write that fails decides, whatever the writer did after it.
    int writeError = 0;
    const TJournalSink write = [&](std::string_view piece) {
        if (writeError == 0 && !WriteAll(fd, piece))
            writeError = errno;
        return writeError == 0;
    };
    // One sync for the plan before it is seen, one for its directory entry
    // after; no rename may start before both are on disk.
    bool ok = writePlan(write) && writeError == 0 && ::fdatasync(fd) == 0;
    if (writeError != 0)
        errno = writeError;
    if (ok && BeforeVisible)
        BeforeVisible();
    ok = ok && MakeVisible(fd, tempName, device, inode) && SyncFolder(Dir);
    if (!ok) {
        const int saved = errno;
        if (!tempName.empty())
            ::unlink((Dir + "/" + tempName).c_str());
        if (!Name.empty())
            ::unlink((Dir + "/" + Name).c_str());
        Name.clear();
        errno = saved;
        return false;
    }
    Fd = std::move(file);
    return true;
}

bool TJournal::MakeDirectory() const {
    // The state folder and any parent made for it are the user's alone: the
    // batches' times and sizes tell what the user did.
    std::string path;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = Dir.find('/', pos + 1);
        path = Dir.substr(0, pos);
        if (::mkdir(path.c_str(), 0700) == 0 || errno != EEXIST)
            continue;
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0)
            return false; // a dangling link: stat says why
        if (!S_ISDIR(st.st_mode)) {
            errno = ENOTDIR;
            return false;
        }
    }
    struct stat st {};
    if (::stat(Dir.c_str(), &st) != 0)
        return false;
    // A folder an earlier version made open to all is closed now.
    if (st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        ::chmod(Dir.c_str(), 0700);
    return true;
}

int TJournal::CreateHidden(std::string& tempName) const {
    tempName.clear();
    // A file without a name, linked into place once whole; through /proc,
    // as linking a descriptor itself needs privileges.
    if (::access("/proc/self/fd", X_OK) == 0) {
        const int fd = ::open(Dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
            return fd;
    }
    std::string path = Dir + "/" + std::string(TempPrefix) + "XXXXXX" + std::string(TempSuffix);
    const int fd = ::mkostemps(path.data(), int(TempSuffix.size()), O_CLOEXEC);
    if (fd >= 0)
        tempName = path.substr(Dir.size() + 1);
    return fd;
}

bool TJournal::MakeVisible(int fd, const std::string& tempName, std::uint64_t device,
                           std::uint64_t inode) {
    // Locked before anyone can see it: a reader never mistakes a running
    // batch for a finished or a damaged one.
    if (::flock(fd, LOCK_EX) != 0)
        return false;
    const std::vector<TEntry> entries = ListNewestFirst();
    const std::string source =
        tempName.empty() ? "/proc/self/fd/" + std::to_string(fd) : Dir + "/" + tempName;
    for (std::uint64_t seq = entries.empty() ? 1 : entries.front().Seq + 1;; ++seq) {
        const std::string name = BatchFileName(seq, device, inode);
        const std::string target = Dir + "/" + name;
        // Neither way replaces a file: another batch that took the number
        // first keeps it, and this one takes the next.
        const bool placed = tempName.empty() ? ::linkat(AT_FDCWD, source.c_str(), AT_FDCWD,
                                                        target.c_str(), AT_SYMLINK_FOLLOW) == 0
                                             : RenameFile(source, target);
        if (placed) {
            Name = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
}

bool TJournal::End(std::uint64_t tried, std::uint64_t renamed,
                   const std::vector<std::uint64_t>& notRenamed) {
    if (!Fd.IsOpen())
        return false;
    bool ok;
    if (renamed == 0) {
        // Nothing to take back: the file would only hide the batch before.
        ok = ::unlink((Dir + "/" + Name).c_str()) == 0;
    } else {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        ok = WriteAll(Fd.Get(), EncodeEndMark(tried, renamed, notRenamed, now.tv_sec)) &&
             ::fdatasync(Fd.Get()) == 0;
    }
    Fd.Reset();
    Name.clear();
    Prune();
    return ok;
}

std::vector<TJournal::TEntry> TJournal::ListNewestFirst() const {
    std::vector<TEntry> out;
    DIR* d = ::opendir(Dir.c_str());
    if (!d)
        return out;
    while (const dirent* e = ::readdir(d)) {
        if (const auto parts = ParseName(e->d_name))
            out.push_back({parts->Seq, e->d_name, parts->Undone, parts->NamesFolder, parts->Device,
                           parts->Inode});
    }
    ::closedir(d);
    std::sort(out.begin(), out.end(),
              [](const TEntry& a, const TEntry& b) { return a.Seq > b.Seq; });
    return out;
}

void TJournal::Prune() const {
    const std::vector<TEntry> entries = ListNewestFirst();
    for (std::size_t i = Kept; i < entries.size(); ++i)
        ::unlink((Dir + "/" + entries[i].Name).c_str());
    // Plans a crash left under a temporary name never renamed a file. Only
    // old ones go: a young one may belong to a batch being written.
    DIR* d = ::opendir(Dir.c_str());
    if (!d)
        return;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        struct stat st {};
        if (name.starts_with(TempPrefix) && name.ends_with(TempSuffix) &&
            ::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            st.st_mtime + 3600 < std::time(nullptr))
            ::unlinkat(::dirfd(d), e->d_name, 0);
    }
    ::closedir(d);
}

std::vector<TJournal::TEntry> TJournal::EntriesFor(const TFolderIdentity& folder) const {
    std::vector<TEntry> out;
    for (TEntry& e : ListNewestFirst()) {
        // After a remount the folder's batches carry other numbers in their
        // names: any of them may be its own, as its path tells.
        if (!e.NamesFolder || !folder.PathAcrossMounts.empty() ||
            (e.Device == folder.Device && e.Inode == folder.Inode))
            out.push_back(std::move(e));
    }
    return out;
}

std::optional<TJournalBatch> TJournal::LastBatchFor(std::uint64_t device,
                                                    std::uint64_t inode) const {
    const TFolderIdentity folder{device, inode};
    for (const TEntry& entry : EntriesFor(folder)) {
        TJournalRead read = Read(entry, folder);
        if (read.State == TJournalRead::TState::Whole)
            return std::move(read.Batch);
    }
    return std::nullopt;
}

bool TJournal::MarkUndone(TJournalBatch& batch) const {
    if (batch.Undone)
        return true;
    std::string undone = batch.Path;
    if (!undone.ends_with(PlanSuffix))
        return false;
    undone.replace(undone.size() - PlanSuffix.size(), PlanSuffix.size(), UndoneSuffix);
    if (::rename(batch.Path.c_str(), undone.c_str()) != 0)
        return false;
    batch.Path = undone;
    batch.Undone = true;
    return SyncFolder(Dir);
}

} // namespace tamvolo
