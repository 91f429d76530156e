#pragma once

// The registry editor's export format (.reg), read and written so that a file
// exported by regedit or Wine survives a load and save unchanged apart from
// the values that were changed.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace tamvolo {

enum : quint32 {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_MULTI_SZ = 7,
    REG_QWORD = 11,
};

// The first line of a version 5.00 export, the format every save writes.
inline const QString RegHeader5 = QStringLiteral("Windows Registry Editor Version 5.00");

struct TRegValue {
    QString Name; // empty: the key's default value, "@"
    quint32 Type = REG_NONE;
    QByteArray Data; // as the registry holds it: text in UTF-16LE with its zero
    // The lines the value was read from, joined by CRLF; empty once the value
    // changed, so that untouched values are written back byte for byte.
    QString Source;
};

// A value, or a comment or blank line kept in its place.
struct TRegEntry {
    bool IsValue = false;
    TRegValue Value;
    QString Line;
};

struct TRegKey {
    QString Path;   // full path as first written, "HKEY_CURRENT_USER\\Software\\X"
    QString Source; // the key's line as read
    std::vector<TRegEntry> Entries;
};

// A line of the file that cannot be understood.
struct TRegParseError {
    int Line;
    QString Reason;
};

class TRegDocument {
public:
    // Reads UTF-16LE (with or without BOM), UTF-8 (with or without BOM) and
    // REGEDIT4 files; empty input gives an empty document. Deletions ("[-KEY]",
    // "Name"=-) are applied. Throws TRegParseError. Without keepLines only
    // the keys and values are kept, enough to compare what files hold.
    static TRegDocument Parse(const QByteArray& bytes, bool keepLines = true);
    // Always the version 5.00 format: UTF-16LE with BOM, CRLF line ends.
    QByteArray Serialize() const;

    // Levels include the root, e.g. {"HKEY_CURRENT_USER", "opt", "tamvolo"};
    // names compare ignoring letter case.
    int FindKey(const QStringList& levels) const;
    // Whether the key exists, also when only keys below it are written out.
    bool KeyExists(const QStringList& levels) const;
    // Adds the key, spelling each level as an existing key already spells it,
    // next to its nearest relatives; returns its index.
    int CreateKey(const QStringList& levels);

    const TRegValue* FindValue(int key, const QString& name) const;
    // Replaces the data of an existing value (keeping its name's spelling and
    // place) or appends a new value.
    void SetValue(int key, const QString& name, quint32 type, const QByteArray& data);

    const std::vector<TRegKey>& Keys() const { return KeyList; }

    static QString FormatValue(const TRegValue& value);
    // A key's lines as Serialize writes them, the blank line after it included.
    static QString FormatKey(const TRegKey& key);
    static QByteArray TextData(const QString& text); // UTF-16LE with terminating zero

    // The form in which key and value names are compared: equal exactly when
    // the names are equal ignoring letter case.
    static QString FoldName(QStringView name);
    static bool SameName(QStringView a, QStringView b);
    // Whether both hold the same keys, in the same order and spelling, with
    // the same values (names, types and data); comments do not count.
    static bool SameContent(const TRegDocument& a, const TRegDocument& b);

private:
    friend class TRegParser;

    void RebuildIndex();
    // Keys at or below the folded path, as their entries in the index.
    template <typename Visit> void ForEachWithin(const QString& folded, Visit visit) const;

    QStringList Prologue; // header line and the comments before the first key
    bool Regedit4 = false;
    std::vector<TRegKey> KeyList;
    // Folded path of every key to its place in KeyList; sorted, so that the
    // keys below one key follow each other.
    std::map<QString, std::size_t> KeyIndex;
};

template <typename Visit>
void TRegDocument::ForEachWithin(const QString& folded, Visit visit) const {
    const auto exact = KeyIndex.find(folded);
    if (exact != KeyIndex.end())
        visit(*exact);
    const QString below = folded + u'\\';
    for (auto it = KeyIndex.lower_bound(below); it != KeyIndex.end() && it->first.startsWith(below);
         ++it)
        visit(*it);
}

} // namespace tamvolo
