#include "StoreFile.h"

#include "FileRoutines.h"
#include "OwnedFd.h"
#include "RetryOnInterrupt.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamvolo {
namespace {

// Unbuffered: a buffered QSaveFile reports a write that failed on flush
// (ENOSPC) as committed, and replaces the old file with an empty one.
bool SystemOpen(QSaveFile& f) {
    return f.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}
bool SystemSync(QSaveFile& f) {
    return ::fsync(f.handle()) == 0;
}
qint64 SystemWrite(QSaveFile& f, const QByteArray& data) {
    return f.write(data);
}
bool SystemCommit(QSaveFile& f) {
    return f.commit();
}

// Enough for another instance to finish its save, short enough that a user
// does not take the program for hung.
constexpr int DefaultLockWaitMs = 5000;
constexpr int UnreadableLockGraceMs = 1000;

TFileSignature SignatureOf(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size,
            std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

bool ReadAll(int fd, QByteArray& out) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = RetryOnInterrupt([&] { return ::read(fd, buffer, sizeof buffer); });
        if (n == 0)
            return true;
        if (n < 0)
            return false;
        out.append(buffer, n);
    }
}

QString SystemError(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

bool SyncFolderOf(const QString& filePath) {
    return SyncFolder(QFile::encodeName(QFileInfo(filePath).absolutePath()).toStdString());
}

} // namespace

TStoreIo& StoreIo() {
    static TStoreIo io = SystemStoreIo();
    return io;
}

const TStoreIo& SystemStoreIo() {
    static const TStoreIo io{SystemOpen, SystemWrite, SystemSync, SystemCommit, DefaultLockWaitMs};
    return io;
}

TFileSignature FileSignatureAt(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return SignatureOf(st);
}

TStoreFileRead ReadStoreFile(const QString& path) {
    using TResult = TStoreFileRead::TResult;
    TStoreFileRead out;
    const TOwnedFd fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.IsOpen()) {
        const int err = fd.OpenError();
        if (err != ENOENT && err != ENOTDIR) {
            out.Result = TResult::Unreadable;
            out.Error = SystemError(err);
        }
        return out;
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0)
        out.Error = SystemError(errno);
    else if (!S_ISREG(st.st_mode))
        out.Error =
            QCoreApplication::translate("tamvolo::TRegistryIniFile", "it is not a regular file");
    else if (out.Bytes.reserve(qsizetype(st.st_size)), !ReadAll(fd.Get(), out.Bytes))
        out.Error = SystemError(errno);
    if (!out.Error.isEmpty()) {
        out.Result = TResult::Unreadable;
        out.Bytes.clear();
        return out;
    }
    out.Result = TResult::Read;
    out.Signature = SignatureOf(st);
    return out;
}

// The rename is only durable once the directory is synced too.
bool WriteAtomically(const QString& path, const QByteArray& data) {
    const TStoreIo& io = StoreIo();
    QSaveFile file(path);
    if (!io.Open(file))
        return false;
    // QSaveFile::commit ignores a failed sync, yet only a successful one says
    // the data reached the disk before the old file is replaced.
    if (io.Write(file, data) != data.size() || !io.Sync(file)) {
        file.cancelWriting();
        return false;
    }
    return io.Commit(file) && SyncFolderOf(path);
}

TStoreFileLock::TStoreFileLock(const QString& filePath)
    : Path(filePath + QStringLiteral(".lock")), Lock(std::make_unique<QLockFile>(Path)) {}

TStoreFileLock::~TStoreFileLock() = default;

bool TStoreFileLock::Acquire() {
    if (CanNeverBeTaken())
        return false;
    QDeadlineTimer deadline(StoreIo().LockWaitMs);
    // Short polls rather than QLockFile's growing sleeps, so a waiting
    // instance gets its turn between another's quick saves.
    for (;;) {
        if (Lock->tryLock(0))
            return true;
        if (Lock->error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        if (BreakUnreadable())
            continue;
        QThread::msleep(10);
    }
}

// Only a regular file is ever a lock; a directory or a pipe in its place
// stays there, and reading a pipe as a lock would never return.
bool TStoreFileLock::CanNeverBeTaken() const {
    const QByteArray path = QFile::encodeName(Path);
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || S_ISREG(st.st_mode))
        return false;
    return !S_ISLNK(st.st_mode) || ::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode);
}

// A holder killed between creating its lock file and writing its process
// id into it leaves an empty file, which QLockFile would only break after
// its stale time, long after the wait for the lock gave up. Such a file is
// broken once it is clearly older than any holder needs to fill it in,
// under the same guard file QLockFile uses for its own stale locks.
bool TStoreFileLock::BreakUnreadable() {
    qint64 pid = 0;
    QString host, app;
    if (Lock->getLockInfo(&pid, &host, &app))
        return false;
    QLockFile guard(Path + QStringLiteral(".rmlock"));
    if (!guard.tryLock(0))
        return false;
    const QFileInfo info(Path);
    if (!info.exists() || Lock->getLockInfo(&pid, &host, &app) ||
        info.lastModified().msecsTo(QDateTime::currentDateTime()) < UnreadableLockGraceMs)
        return false;
    return Lock->removeStaleLockFile();
}

} // namespace tamvolo
