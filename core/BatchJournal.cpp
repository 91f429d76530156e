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

// What the batch's new names that hold a '/' begin with: made by its
// replace prefix, the same in every new name (the rest of a name is a name
// of the folder, which holds no '/'), so the first file's tells it.
std::string NewNameFolder(const TRenameInputs& inputs, const TPlan& plan) {
    if (plan.empty())
        return {};
    const std::string newName = NewNameFor(inputs, inputs.Items[plan.front().Item]);
    const std::size_t slash = newName.rfind('/');
    return slash == std::string::npos ? std::string() : newName.substr(0, slash + 1);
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

std::string FolderPathOf(int dirFd) {
    if (dirFd < 0)
        return {};
    char buf[PATH_MAX + 1];
    const std::string link = "/proc/self/fd/" + std::to_string(dirFd);
    const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
    if (n > 0 && buf[0] == '/')
        return std::string(buf, std::size_t(n));
    return {};
}

std::string AbsoluteFolderPath(int dirFd, const std::string& typed) {
    if (std::string path = FolderPathOf(dirFd); !path.empty())
        return path;
    if (typed.starts_with('/'))
        return typed;
    return QDir(QDir::currentPath()).absoluteFilePath(QString::fromLocal8Bit(typed)).toStdString();
}

bool TBatchJournal::Planned(const TRenameInputs& inputs, int dirFd, const TPlan& plan,
                            std::string& reason) {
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
    head.NewNameFolder = NewNameFolder(inputs, plan);
    // Encoded straight from the plan, each new name made again, and written
    // a piece at a time: the journal of a large plan is never held whole.
    const auto writePlan = [&](const TJournalSink& write) {
        TJournalEncoder encoder(head, plan.size(), write);
        std::string newName;
        for (std::size_t k = 0; k < plan.size(); ++k) {
            const std::string_view name = inputs.Items[plan[k].Item];
            NewNameInto(inputs, name, newName);
            if (!encoder.AddFile(plan[k].Inode, name, newName, plan.LookOf(k)))
                return false;
        }
        return encoder.Finish();
    };
    if (!Journal.Begin(writePlan, head.Device, head.FolderInode)) {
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
