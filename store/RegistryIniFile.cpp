#include "RegistryIniFile.h"

#include "Exception.h"
#include "FileRoutines.h"
#include "RegStoreFile.h"
#include "StrToInt.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstdint>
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

struct TSignature {
    dev_t Dev = 0;
    ino_t Ino = 0;
    off_t Size = -1;
    std::int64_t ModifiedNs = 0;
    bool operator==(const TSignature&) const = default;
};

TSignature SignatureOf(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size,
            std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

QStringList SplitLevels(const QString& path, bool slashToo) {
    QStringList out;
    QString part;
    for (QChar c : path) {
        if (c == u'\\' || (slashToo && c == u'/')) {
            if (!part.isEmpty())
                out.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.isEmpty())
        out.push_back(part);
    return out;
}

QString TextOf(const QByteArray& data) {
    QStringDecoder dec(QStringDecoder::Utf16LE);
    QString text = dec(data.left(data.size() & ~qsizetype(1)));
    const qsizetype zero = text.indexOf(QChar(0));
    if (zero >= 0)
        text.truncate(zero);
    return text;
}

[[noreturn]] void InvalidType(const QString& ident) {
    throw Exception(
        QCoreApplication::translate("tamvolo::TRegistryIniFile", "Invalid data type for '%1'")
            .arg(ident));
}
[[noreturn]] void FailedGet(const QString& ident) {
    throw Exception(
        QCoreApplication::translate("tamvolo::TRegistryIniFile", "Failed to get data for '%1'")
            .arg(ident));
}
[[noreturn]] void FailedCreate(const QString& section) {
    throw Exception(
        QCoreApplication::translate("tamvolo::TRegistryIniFile", "Failed to create key %1")
            .arg(section));
}
[[noreturn]] void FailedSet(const QString& ident) {
    throw Exception(
        QCoreApplication::translate("tamvolo::TRegistryIniFile", "Failed to set data for '%1'")
            .arg(ident));
}

bool ReadAll(int fd, QByteArray& out) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        out.append(buffer, n);
    }
}

bool SyncFolderOf(const QString& filePath) {
    return SyncFolder(QFile::encodeName(QFileInfo(filePath).absolutePath()).toStdString());
}

// Replaces path with data in one step: a crash leaves the old file or the
// new one. The rename is only durable once the directory is synced too.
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

} // namespace

TStoreIo& StoreIo() {
    static TStoreIo io = SystemStoreIo();
    return io;
}

const TStoreIo& SystemStoreIo() {
    static const TStoreIo io{SystemOpen, SystemWrite, SystemSync, SystemCommit, DefaultLockWaitMs};
    return io;
}

// A write kept until the file is next rewritten, so that it can be made
// again over a file another program changed meanwhile.
struct TPendingWrite {
    QString Section; // as given, for the failure's message
    QString Ident;
    QStringList Levels;
    bool KeyOnly = false;    // the store's own key, created on opening
    bool CreatesKey = false; // the section was missing when it was written
    quint32 Type = REG_NONE;
    QByteArray Data;
};

struct TRegistryIniFile::TImpl {
    QString Name;
    QString FilePath;
    QStringList StoreLevels; // from HKEY_CURRENT_USER down; empty: no usable key
    std::unique_ptr<QLockFile> Lock;
    bool Locked = false;

    // The file as last read, with the pending writes made over it; valid
    // while its signature holds.
    bool Loaded = false;
    TSignature Signature;
    TRegStoreFile File;
    QByteArray DamagedBytes;
    QString Problem; // why the file cannot be used; empty when it can
    bool Damaged = false;
    std::vector<TPendingWrite> Pending;

    bool AcquireLock();
    bool LockCanNeverBeTaken() const;
    bool BreakUnreadableLock();
    void Load();
    void ReadFile();
    void Unreadable(const QString& reason);
    void LoadBytes(const QByteArray& bytes);
    void StartAfresh();
    void Apply(const TPendingWrite& w);
    void Commit();
    bool WriteDocument();
    [[noreturn]] void FailPending();
    bool KeepDamagedCopy();
    QStringList SectionLevels(const QString& section) const;
    const TRegValue* FindForRead(const QString& section, const QString& ident);
    template <typename Make> void Write(const QString& section, const QString& ident, Make make);
};

bool TRegistryIniFile::TImpl::AcquireLock() {
    if (LockCanNeverBeTaken())
        return false;
    QDeadlineTimer deadline(StoreIo().LockWaitMs);
    // Short polls rather than QLockFile's growing sleeps, so a waiting
    // instance gets its turn between another's quick saves.
    for (;;) {
        if (Lock->tryLock(0))
            return true;
        if (Lock->error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        if (BreakUnreadableLock())
            continue;
        QThread::msleep(10);
    }
}

// Only a regular file is ever a lock; a directory or a pipe in its place
// stays there, and reading a pipe as a lock would never return.
bool TRegistryIniFile::TImpl::LockCanNeverBeTaken() const {
    const QByteArray path = QFile::encodeName(FilePath + QStringLiteral(".lock"));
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
bool TRegistryIniFile::TImpl::BreakUnreadableLock() {
    qint64 pid = 0;
    QString host, app;
    if (Lock->getLockInfo(&pid, &host, &app))
        return false;
    const QString lockPath = FilePath + QStringLiteral(".lock");
    QLockFile guard(lockPath + QStringLiteral(".rmlock"));
    if (!guard.tryLock(0))
        return false;
    const QFileInfo info(lockPath);
    if (!info.exists() || Lock->getLockInfo(&pid, &host, &app) ||
        info.lastModified().msecsTo(QDateTime::currentDateTime()) < UnreadableLockGraceMs)
        return false;
    return Lock->removeStaleLockFile();
}

// Reads the file again only when it changed since it was last read, and
// then makes the pending writes over what it holds now.
void TRegistryIniFile::TImpl::Load() {
    struct stat st {};
    const QByteArray path = QFile::encodeName(FilePath);
    const bool exists = ::stat(path.constData(), &st) == 0;
    const TSignature now = exists ? SignatureOf(st) : TSignature();
    if (Loaded && now == Signature)
        return;
    ReadFile();
    if (!Pending.empty() && (Problem.isEmpty() || Damaged)) {
        if (Damaged)
            StartAfresh();
        for (const TPendingWrite& w : Pending)
            Apply(w);
    }
}

// A missing file is an empty store; one that exists but cannot be read is
// a problem for every read and write. The file is opened without waiting,
// so that a pipe in its place cannot hold up the program.
void TRegistryIniFile::TImpl::ReadFile() {
    const QByteArray path = QFile::encodeName(FilePath);
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A folder missing on the way counts as the file missing.
        if (errno != ENOENT && errno != ENOTDIR) {
            Unreadable(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        File = TRegStoreFile();
        Problem.clear();
        Damaged = false;
        DamagedBytes.clear();
        Loaded = true;
        Signature = TSignature();
        return;
    }
    struct stat st {};
    QByteArray bytes;
    QString error;
    if (::fstat(fd, &st) != 0)
        error = QString::fromLocal8Bit(std::strerror(errno));
    else if (!S_ISREG(st.st_mode))
        error =
            QCoreApplication::translate("tamvolo::TRegistryIniFile", "it is not a regular file");
    else if (bytes.reserve(qsizetype(st.st_size)), !ReadAll(fd, bytes))
        error = QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    if (!error.isEmpty()) {
        Unreadable(error);
        return;
    }
    LoadBytes(bytes);
    Signature = SignatureOf(st);
    Loaded = true;
}

void TRegistryIniFile::TImpl::Unreadable(const QString& reason) {
    Problem = QCoreApplication::translate("tamvolo::TRegistryIniFile",
                                          "The settings file %1 cannot be read: %2")
                  .arg(FilePath, reason);
    Damaged = false;
    Loaded = false;
}

void TRegistryIniFile::TImpl::LoadBytes(const QByteArray& bytes) {
    try {
        File = TRegStoreFile::Parse(bytes, StoreLevels);
        Problem.clear();
        Damaged = false;
        DamagedBytes.clear();
    } catch (const TRegParseError& e) {
        File = TRegStoreFile();
        Problem = QCoreApplication::translate("tamvolo::TRegistryIniFile",
                                              "The settings file %1 is damaged (line %2: %3)")
                      .arg(FilePath)
                      .arg(e.Line)
                      .arg(e.Reason);
        Damaged = true;
        DamagedBytes = bytes;
    }
}

// Writes over a damaged file start from an empty store of this program's.
void TRegistryIniFile::TImpl::StartAfresh() {
    File = TRegStoreFile();
    File.CreateKey(StoreLevels);
}

void TRegistryIniFile::TImpl::Apply(const TPendingWrite& w) {
    const int key = File.CreateKey(w.Levels);
    if (!w.KeyOnly)
        File.SetValue(key, w.Ident, w.Type, w.Data);
}

// All pending writes reach the file in one atomic replacement, or none do.
void TRegistryIniFile::TImpl::Commit() {
    if (Pending.empty())
        return;
    bool written = false;
    try {
        written = WriteDocument();
    } catch (...) {
        // Whatever went wrong, the old file is still in place.
    }
    if (!written)
        FailPending();
    Pending.clear();
}

bool TRegistryIniFile::TImpl::WriteDocument() {
    Load();
    if (!Locked || (!Problem.isEmpty() && !Damaged))
        return false;
    if (Damaged && !KeepDamagedCopy())
        return false;
    const QByteArray bytes = File.Serialize();
    // A file this program could not read back would lose every setting in
    // it at the next start, and one that changed another program's key
    // would lose that program's: neither replaces the old one.
    if (!File.ReadsBackAs(bytes) || !WriteAtomically(FilePath, bytes))
        return false;
    Problem.clear();
    Damaged = false;
    DamagedBytes.clear();
    struct stat st {};
    Loaded = ::stat(QFile::encodeName(FilePath).constData(), &st) == 0;
    Signature = SignatureOf(st);
    return true;
}

// Reports a failed rewrite as the first write's failure, as when each value
// was written on its own, and forgets the writes: what failed is not
// pretended to be stored.
void TRegistryIniFile::TImpl::FailPending() {
    auto first = std::find_if(Pending.begin(), Pending.end(),
                              [](const TPendingWrite& w) { return !w.KeyOnly; });
    if (first == Pending.end())
        first = Pending.begin();
    const TPendingWrite w = *first;
    Pending.clear();
    Loaded = false;
    if (w.CreatesKey)
        FailedCreate(w.Section);
    FailedSet(w.Ident);
}

// The damaged file is copied aside before anything replaces it, so what
// it held can still be recovered by hand.
bool TRegistryIniFile::TImpl::KeepDamagedCopy() {
    const QString base = FilePath + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QStringLiteral("-%1").arg(n);
    return WriteAtomically(name, DamagedBytes);
}

QStringList TRegistryIniFile::TImpl::SectionLevels(const QString& section) const {
    return StoreLevels + SplitLevels(section, false);
}

const TRegValue* TRegistryIniFile::TImpl::FindForRead(const QString& section,
                                                      const QString& ident) {
    if (StoreLevels.isEmpty())
        return nullptr;
    Load();
    // Writes over a damaged file are read back before they are saved.
    if (!Problem.isEmpty() && (!Damaged || Pending.empty()))
        throw Exception(Problem);
    const TRegDocument& doc = File.Document();
    const int key = doc.FindKey(SectionLevels(section));
    return key < 0 ? nullptr : doc.FindValue(key, ident);
}

template <typename Make>
void TRegistryIniFile::TImpl::Write(const QString& section, const QString& ident, Make make) {
    if (StoreLevels.isEmpty())
        FailedCreate(section);
    Load();
    // A file that exists but cannot be read is never overwritten.
    if (!Problem.isEmpty() && !Damaged)
        FailedSet(ident);
    const bool fresh = Damaged && Pending.empty();
    const QStringList levels = SectionLevels(section);
    int key = fresh ? -1 : File.Document().FindKey(levels);
    const bool createsKey = key < 0;
    if (!Locked) {
        if (createsKey)
            FailedCreate(section);
        FailedSet(ident);
    }
    if (fresh)
        StartAfresh();
    if (createsKey)
        key = File.CreateKey(levels);
    const auto [type, data] = make(File.Document().FindValue(key, ident));
    File.SetValue(key, ident, type, data);
    Pending.push_back({section, ident, levels, false, createsKey, type, data});
}

// Any failure other than the store's own reaches the caller as the store's
// message for the operation, never as another kind of exception.
template <typename Call> auto Guarded(const QString& message, Call call) {
    try {
        return call();
    } catch (const Exception&) {
        throw;
    } catch (...) {
        throw Exception(message);
    }
}

TRegistryIniFile::TRegistryIniFile(const QString& name)
    : TRegistryIniFile(name, DefaultStoreFilePath()) {}

TRegistryIniFile::TRegistryIniFile(const QString& name, const QString& storeFilePath)
    : D(std::make_unique<TImpl>()) {
    D->Name = name;
    D->FilePath = storeFilePath;
    D->StoreLevels = SplitLevels(name, true);
    // Without a level of its own the store would sit at the root of
    // HKEY_CURRENT_USER, which it must never write to.
    if (D->StoreLevels.isEmpty())
        return;
    D->StoreLevels.prepend(QStringLiteral("HKEY_CURRENT_USER"));
    try {
        QDir().mkpath(QFileInfo(storeFilePath).absolutePath());
        D->Lock = std::make_unique<QLockFile>(storeFilePath + QStringLiteral(".lock"));
        D->Locked = D->AcquireLock();
        if (!D->Locked)
            return;
        D->Load();
        if (D->Problem.isEmpty() && !D->File.Document().KeyExists(D->StoreLevels)) {
            TPendingWrite key{name, QString(), D->StoreLevels, true, true, REG_NONE, {}};
            D->Apply(key);
            D->Pending.push_back(std::move(key));
        }
    } catch (...) {
        // Opening the store reports nothing; its reads and writes will.
    }
}

TRegistryIniFile::~TRegistryIniFile() {
    try {
        D->Commit();
    } catch (...) {
        // Releasing reports nothing; UpdateFile does.
    }
}

void TRegistryIniFile::UpdateFile() {
    D->Commit();
}

QString TRegistryIniFile::DefaultStoreFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tamvolo/registry.reg");
}

int TRegistryIniFile::ReadInteger(const QString& section, const QString& ident, int defaultValue) {
    return Guarded(
        QCoreApplication::translate("tamvolo::TRegistryIniFile", "Failed to get data for '%1'")
            .arg(ident),
        [&] {
            const TRegValue* v = D->FindForRead(section, ident);
            if (!v)
                return defaultValue;
            if (v->Type == REG_SZ)
                return StrToInt(TextOf(v->Data)).value_or(defaultValue);
            if (v->Data.size() > 4)
                FailedGet(ident);
            if (v->Type != REG_DWORD)
                InvalidType(ident);
            quint32 bits = 0;
            for (qsizetype b = 0; b < v->Data.size(); ++b)
                bits |= quint32(quint8(v->Data[b])) << (8 * b);
            return int(qint32(bits));
        });
}

bool TRegistryIniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) {
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

QString TRegistryIniFile::ReadString(const QString& section, const QString& ident,
                                     const QString& defaultValue) {
    return Guarded(
        QCoreApplication::translate("tamvolo::TRegistryIniFile", "Failed to get data for '%1'")
            .arg(ident),
        [&] {
            const TRegValue* v = D->FindForRead(section, ident);
            if (!v)
                return defaultValue;
            if (v->Data.isEmpty())
                return QString();
            if (v->Type != REG_SZ && v->Type != REG_EXPAND_SZ)
                InvalidType(ident);
            return TextOf(v->Data);
        });
}

void TRegistryIniFile::WriteInteger(const QString& section, const QString& ident, int value) {
    Guarded(QCoreApplication::translate("tamvolo::TRegistryIniFile", "Failed to set data for '%1'")
                .arg(ident),
            [&] {
                D->Write(section, ident, [&](const TRegValue* existing) {
                    // A number the user keeps as text stays text.
                    if (existing && existing->Type == REG_SZ)
                        return std::pair(quint32(REG_SZ),
                                         TRegDocument::TextData(QString::number(value)));
                    QByteArray data(4, '\0');
                    const quint32 bits = quint32(value);
                    for (int b = 0; b < 4; ++b)
                        data[b] = char((bits >> (8 * b)) & 0xFF);
                    return std::pair(quint32(REG_DWORD), data);
                });
            });
}

void TRegistryIniFile::WriteBool(const QString& section, const QString& ident, bool value) {
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TRegistryIniFile::WriteString(const QString& section, const QString& ident,
                                   const QString& value) {
    Guarded(QCoreApplication::translate("tamvolo::TRegistryIniFile", "Failed to set data for '%1'")
                .arg(ident),
            [&] {
                D->Write(section, ident, [&](const TRegValue*) {
                    return std::pair(quint32(REG_SZ), TRegDocument::TextData(value));
                });
            });
}

} // namespace tamvolo
