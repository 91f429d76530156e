#include "BatchJournal.h"

#include <QCoreApplication>
#include <QDir>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamvolo {
namespace {

// The plan's names in bytes, old and new, to size the journal once; and
// what the batch's new names that hold a '/' begin with: made by its
// replace prefix, the same in every new name.
struct TPlanNames {
    std::size_t Bytes = 0;
    std::string NewNameFolder;
};

TPlanNames MeasurePlanNames(const TRenameInputs& inputs, const std::vector<TPlannedRename>& plan) {
    TPlanNames names;
    std::string newName;
    for (const TPlannedRename& p : plan) {
        const std::string_view name = inputs.Items[p.Item];
        NewNameInto(inputs, name, newName);
        names.Bytes += name.size() + newName.size();
        const std::size_t slash = newName.rfind('/');
        if (names.NewNameFolder.empty() && slash != std::string::npos)
            names.NewNameFolder = newName.substr(0, slash + 1);
    }
    return names;
}

// File times come from the kernel's coarse clock, which lags the precise one
// by up to a tick. Once the coarse clock has passed the batch's time, every
// file made from then on is born after it, and every file made before the
// batch began was born at or before it.
void WaitUntilFileTimesPass(const timespec& batchTime) {
    const auto after = [&](const timespec& t) {
        return t.tv_sec > batchTime.tv_sec ||
               (t.tv_sec == batchTime.tv_sec && t.tv_nsec > batchTime.tv_nsec);
    };
    for (int i = 0; i < 1000; ++i) {
        timespec coarse{};
        if (::clock_gettime(CLOCK_REALTIME_COARSE, &coarse) != 0 || after(coarse))
            return;
        const timespec nap{0, 500 * 1000};
        ::nanosleep(&nap, nullptr);
    }
}

} // namespace

std::string AbsoluteFolderPath(int dirFd, const std::string& typed) {
    if (dirFd >= 0) {
        char buf[PATH_MAX + 1];
        const std::string link = "/proc/self/fd/" + std::to_string(dirFd);
        const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
        if (n > 0 && buf[0] == '/')
            return std::string(buf, std::size_t(n));
    }
    if (typed.starts_with('/'))
        return typed;
    return QDir(QDir::currentPath()).absoluteFilePath(QString::fromLocal8Bit(typed)).toStdString();
}

bool TBatchJournal::Planned(const TRenameInputs& inputs, int dirFd,
                            const std::vector<TPlannedRename>& plan, std::string& reason) {
    // The folder is known by its device and inode, so an undo finds it again
    // whatever path it is named by, and never acts on another folder that
    // took its path.
    struct stat st {};
    if (::fstat(dirFd >= 0 ? dirFd : AT_FDCWD, &st) != 0 && ::stat(".", &st) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    Hold = std::make_unique<TFolderLock>(dirFd >= 0 ? dirFd : AT_FDCWD, TFolderLock::TKind::Batch);
    if (Hold->Busy()) {
        Hold.reset();
        reason = QCoreApplication::translate("tamvolo::TBatchJournal",
                                             "an undo is running in this folder")
                     .toStdString();
        return false;
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    TJournalBatch head;
    head.Folder = AbsoluteFolderPath(dirFd, inputs.Directory);
    head.Device = st.st_dev;
    head.FolderInode = st.st_ino;
    head.Time = now.tv_sec;
    head.TimeNanoseconds = std::uint32_t(now.tv_nsec);
    TPlanNames names = MeasurePlanNames(inputs, plan);
    head.NewNameFolder = std::move(names.NewNameFolder);
    // Encoded straight from the plan, each new name made again into one
    // buffer, without a copy of every name.
    TJournalEncoder encoder(head, plan.size(), names.Bytes);
    std::string newName;
    for (const TPlannedRename& p : plan) {
        const std::string_view name = inputs.Items[p.Item];
        NewNameInto(inputs, name, newName);
        encoder.AddFile(p.Inode, name, newName, p.Look);
    }
    if (!Journal.Begin(encoder.Take(), head.Device, head.FolderInode)) {
        reason = std::strerror(errno);
        Hold.reset();
        return false;
    }
    WaitUntilFileTimesPass(now);
    return true;
}

void TBatchJournal::Ended(std::size_t tried, std::size_t renamed,
                          const std::vector<std::uint64_t>& notRenamed) {
    Journal.End(tried, renamed, notRenamed);
    Hold.reset();
}

} // namespace tamvolo
