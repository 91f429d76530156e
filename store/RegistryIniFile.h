#pragma once

#include "StoreFile.h"

#include <QString>
#include <memory>

namespace tamvolo {

// An ini-style store of sections and values kept as registry keys under
// HKEY_CURRENT_USER, in a per-user file in the registry editor's export
// format. The store holds the file's lock from creation to destruction, so
// two processes saving at once do not lose each other's values. Writes are
// kept until UpdateFile, which replaces the file with all of them at once;
// reads see them before. Failures throw tamvolo::Exception and nothing else.
class TRegistryIniFile {
public:
    // Opens HKEY_CURRENT_USER\<name taken as a key path> in the per-user store
    // file, creating the key when it is missing. Never throws.
    explicit TRegistryIniFile(const QString& name);
    TRegistryIniFile(const QString& name, const QString& storeFilePath);
    // Writes what UpdateFile has not written, without reporting a failure.
    ~TRegistryIniFile();
    TRegistryIniFile(const TRegistryIniFile&) = delete;
    TRegistryIniFile& operator=(const TRegistryIniFile&) = delete;

    int ReadInteger(const QString& section, const QString& ident, int defaultValue);
    bool ReadBool(const QString& section, const QString& ident, bool defaultValue);
    QString ReadString(const QString& section, const QString& ident, const QString& defaultValue);
    void WriteInteger(const QString& section, const QString& ident, int value);
    void WriteBool(const QString& section, const QString& ident, bool value);
    void WriteString(const QString& section, const QString& ident, const QString& value);
    // Replaces the file, synced to the disk, with the writes made since the
    // last call, or leaves it as it was and forgets them. A failure carries
    // the message the first of them would have failed with on its own.
    void UpdateFile();

    // $XDG_CONFIG_HOME/tamvolo/registry.reg
    static QString DefaultStoreFilePath();

private:
    struct TImpl;
    std::unique_ptr<TImpl> D;
};

} // namespace tamvolo
