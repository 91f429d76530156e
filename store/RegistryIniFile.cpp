#include "RegistryIniFile.h"

#include "Exception.h"
#include "LittleEndian.h"
#include "RegStoreFile.h"
#include "StoreFile.h"
#include "StrToInt.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <algorithm>

namespace tamvolo {

namespace {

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

// The store's messages, each with the value's or the section's name.
const char* const InvalidTypeText =
    QT_TRANSLATE_NOOP("tamvolo::TRegistryIniFile", "Invalid data type for '%1'");
const char* const FailedGetText =
    QT_TRANSLATE_NOOP("tamvolo::TRegistryIniFile", "Failed to get data for '%1'");
const char* const FailedCreateText =
    QT_TRANSLATE_NOOP("tamvolo::TRegistryIniFile", "Failed to create key %1");
const char* const FailedSetText =
    QT_TRANSLATE_NOOP("tamvolo::TRegistryIniFile", "Failed to set data for '%1'");

[[noreturn]] void Fail(const char* text, const QString& name) {
    throw Exception(QCoreApplication::translate("tamvolo::TRegistryIniFile", text).arg(name));
}
[[noreturn]] void InvalidType(const QString& ident) {
    Fail(InvalidTypeText, ident);
}
[[noreturn]] void FailedGet(const QString& ident) {
    Fail(FailedGetText, ident);
}
[[noreturn]] void FailedCreate(const QString& section) {
    Fail(FailedCreateText, section);
}
[[noreturn]] void FailedSet(const QString& ident) {
    Fail(FailedSetText, ident);
}

// Any failure other than the store's own reaches the caller as the store's
// message for the operation on that value, never as another kind of
// exception.
template <typename Call> auto Guarded(const char* text, const QString& ident, Call call) {
    try {
        return call();
    } catch (const Exception&) {
        throw;
    } catch (...) {
        Fail(text, ident);
    }
}

} // namespace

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
    std::unique_ptr<TStoreFileLock> Lock;
    bool Locked = false;

    // The file as last read, with the pending writes made over it; valid
    // while its signature holds.
    enum class TFileState {
        NotRead,    // to be read before it is used
        Usable,     // File holds it
        Unreadable, // it exists but cannot be read: Problem says why
        Damaged,    // it cannot be parsed: Problem says where, DamagedBytes hold it
    };
    TFileState State = TFileState::NotRead;
    TFileSignature Signature;
    TRegStoreFile File;
    QByteArray DamagedBytes;
    QString Problem;
    std::vector<TPendingWrite> Pending;

    // Reads fail while the file is unreadable, and while it is damaged until
    // a write starts it afresh: writes over a damaged file are read back
    // before they are saved.
    bool ReadsFail() const {
        return State == TFileState::Unreadable || (State == TFileState::Damaged && Pending.empty());
    }
    void SetUsable();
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
    template <typename T, typename Convert>
    T Read(const QString& section, const QString& ident, const T& defaultValue, Convert convert);
    template <typename Make> void Write(const QString& section, const QString& ident, Make make);
    template <typename Make>
    void WriteValue(const QString& section, const QString& ident, Make make);
};

// Reads the file again only when it changed since it was last read, and
// then makes the pending writes over what it holds now.
void TRegistryIniFile::TImpl::Load() {
    const bool current = State == TFileState::Usable || State == TFileState::Damaged;
    if (current && FileSignatureAt(FilePath) == Signature)
        return;
    ReadFile();
    if (!Pending.empty() && State != TFileState::Unreadable) {
        if (State == TFileState::Damaged)
            StartAfresh();
        for (const TPendingWrite& w : Pending)
            Apply(w);
    }
}

// A missing file is an empty store; one that exists but cannot be read is
// a problem for every read and write.
void TRegistryIniFile::TImpl::ReadFile() {
    const TStoreFileRead read = ReadStoreFile(FilePath);
    switch (read.Result) {
    case TStoreFileRead::TResult::Unreadable:
        Unreadable(read.Error);
        return;
    case TStoreFileRead::TResult::Missing:
        File = TRegStoreFile();
        SetUsable();
        Signature = TFileSignature();
        return;
    case TStoreFileRead::TResult::Read:
        LoadBytes(read.Bytes);
        Signature = read.Signature;
        return;
    }
}

void TRegistryIniFile::TImpl::SetUsable() {
    State = TFileState::Usable;
    Problem.clear();
    DamagedBytes.clear();
}

void TRegistryIniFile::TImpl::Unreadable(const QString& reason) {
    Problem = QCoreApplication::translate("tamvolo::TRegistryIniFile",
                                          "The settings file %1 cannot be read: %2")
                  .arg(FilePath, reason);
    State = TFileState::Unreadable;
}

void TRegistryIniFile::TImpl::LoadBytes(const QByteArray& bytes) {
    try {
        File = TRegStoreFile::Parse(bytes, StoreLevels);
        SetUsable();
    } catch (const TRegParseError& e) {
        File = TRegStoreFile();
        Problem = QCoreApplication::translate("tamvolo::TRegistryIniFile",
                                              "The settings file %1 is damaged (line %2: %3)")
                      .arg(FilePath)
                      .arg(e.Line)
                      .arg(e.Reason);
        State = TFileState::Damaged;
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
    if (!Locked || State == TFileState::Unreadable)
        return false;
    if (State == TFileState::Damaged && !KeepDamagedCopy())
        return false;
    const QByteArray bytes = File.Serialize();
    // A file this program could not read back would lose every setting in
    // it at the next start, and one that changed another program's key
    // would lose that program's: neither replaces the old one.
    if (!File.ReadsBackAs(bytes) || !WriteAtomically(FilePath, bytes))
        return false;
    SetUsable();
    // Not there any more (another program took it away): read again next time.
    Signature = FileSignatureAt(FilePath);
    if (Signature == TFileSignature())
        State = TFileState::NotRead;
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
    State = TFileState::NotRead;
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
    if (ReadsFail())
        throw Exception(Problem);
    const TRegDocument& doc = File.Document();
    const int key = doc.FindKey(SectionLevels(section));
    return key < 0 ? nullptr : doc.FindValue(key, ident);
}

// One value read: the default where the store has none, else what convert
// makes of it.
template <typename T, typename Convert>
T TRegistryIniFile::TImpl::Read(const QString& section, const QString& ident, const T& defaultValue,
                                Convert convert) {
    return Guarded(FailedGetText, ident, [&]() -> T {
        const TRegValue* v = FindForRead(section, ident);
        return v ? convert(*v) : defaultValue;
    });
}

// One value written: make gives its type and bytes from the value it
// replaces (null where there is none).
template <typename Make>
void TRegistryIniFile::TImpl::Write(const QString& section, const QString& ident, Make make) {
    Guarded(FailedSetText, ident, [&] { WriteValue(section, ident, make); });
}

template <typename Make>
void TRegistryIniFile::TImpl::WriteValue(const QString& section, const QString& ident, Make make) {
    if (StoreLevels.isEmpty())
        FailedCreate(section);
    Load();
    // A file that exists but cannot be read is never overwritten.
    if (State == TFileState::Unreadable)
        FailedSet(ident);
    const bool fresh = State == TFileState::Damaged && Pending.empty();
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
        D->Lock = std::make_unique<TStoreFileLock>(storeFilePath);
        D->Locked = D->Lock->Acquire();
        if (!D->Locked)
            return;
        D->Load();
        if (D->State == TImpl::TFileState::Usable &&
            !D->File.Document().KeyExists(D->StoreLevels)) {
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
    return D->Read(section, ident, defaultValue, [&](const TRegValue& v) {
        if (v.Type == REG_SZ)
            return StrToInt(TextOf(v.Data)).value_or(defaultValue);
        if (v.Data.size() > 4)
            FailedGet(ident);
        if (v.Type != REG_DWORD)
            InvalidType(ident);
        // Fewer than four bytes are the number's low ones.
        const auto bits = GetLittleEndian<quint32>(v.Data.constData(), std::size_t(v.Data.size()));
        return int(qint32(bits));
    });
}

bool TRegistryIniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) {
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

QString TRegistryIniFile::ReadString(const QString& section, const QString& ident,
                                     const QString& defaultValue) {
    return D->Read(section, ident, defaultValue, [&](const TRegValue& v) {
        if (v.Data.isEmpty())
            return QString();
        if (v.Type != REG_SZ && v.Type != REG_EXPAND_SZ)
            InvalidType(ident);
        return TextOf(v.Data);
    });
}

void TRegistryIniFile::WriteInteger(const QString& section, const QString& ident, int value) {
    D->Write(section, ident, [&](const TRegValue* existing) {
        // A number the user keeps as text stays text.
        if (existing && existing->Type == REG_SZ)
            return std::pair(quint32(REG_SZ), TRegDocument::TextData(QString::number(value)));
        QByteArray data(4, '\0');
        PutLittleEndian(data.data(), quint32(value));
        return std::pair(quint32(REG_DWORD), data);
    });
}

void TRegistryIniFile::WriteBool(const QString& section, const QString& ident, bool value) {
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TRegistryIniFile::WriteString(const QString& section, const QString& ident,
                                   const QString& value) {
    D->Write(section, ident, [&](const TRegValue*) {
        return std::pair(quint32(REG_SZ), TRegDocument::TextData(value));
    });
}

} // namespace tamvolo
