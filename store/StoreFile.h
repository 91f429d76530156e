#pragma once

// The settings store's file as bytes on the disk: its lock, reading it
// without waiting, and replacing it in one synced step. What the bytes mean
// is the registry ini store's business (RegistryIniFile.cpp).

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <sys/types.h>

class QLockFile;
class QSaveFile;

namespace tamvolo {

// What a save goes through, replaceable by tests to inject a full disk, a
// read-only directory or a shorter wait for the lock.
struct TStoreIo {
    bool (*Open)(QSaveFile& file);
    qint64 (*Write)(QSaveFile& file, const QByteArray& data);
    bool (*Sync)(QSaveFile& file);
    bool (*Commit)(QSaveFile& file);
    int LockWaitMs;
};
TStoreIo& StoreIo();
const TStoreIo& SystemStoreIo();

// Which version of a file was read: another program that replaced or changed
// it since changes at least one of these.
struct TFileSignature {
    dev_t Dev = 0;
    ino_t Ino = 0;
    off_t Size = -1;
    std::int64_t ModifiedNs = 0;
    bool operator==(const TFileSignature&) const = default;
};
// The signature of the file at path now; the empty one when there is none.
TFileSignature FileSignatureAt(const QString& path);

// The file's bytes as one read found them.
struct TStoreFileRead {
    enum class TResult { Missing, Read, Unreadable };
    TResult Result = TResult::Missing;
    QByteArray Bytes;         // Read
    TFileSignature Signature; // Read
    QString Error;            // Unreadable: why, in the system's words
};
// A missing file (or a folder missing on the way) is no error. The file is
// opened without waiting, so that a pipe in its place cannot hold us up;
// anything but a regular file is unreadable.
TStoreFileRead ReadStoreFile(const QString& path);

// Replaces path with data in one step: a crash leaves the old file or the
// new one. Through StoreIo().
bool WriteAtomically(const QString& path, const QByteArray& data);

// The store file's lock ("<file>.lock"), held until destroyed.
class TStoreFileLock {
public:
    explicit TStoreFileLock(const QString& filePath);
    ~TStoreFileLock();
    TStoreFileLock(const TStoreFileLock&) = delete;
    TStoreFileLock& operator=(const TStoreFileLock&) = delete;
    // Waits up to StoreIo().LockWaitMs for the lock.
    bool Acquire();

private:
    bool CanNeverBeTaken() const;
    bool BreakUnreadable();

    QString Path;
    std::unique_ptr<QLockFile> Lock;
};

} // namespace tamvolo
