// The document model of a registry export: its keys in order, found by
// name through a sorted index, and the values of each.
#include "RegFile.h"

#include <QStringEncoder>
#include <QSysInfo>
#include <algorithm>

namespace tamvolo {

namespace {

QString JoinLevels(const QStringList& levels) {
    return levels.join(u'\\');
}

QString FoldedPath(const QStringList& levels) {
    return TRegDocument::FoldName(JoinLevels(levels));
}

} // namespace

QByteArray TRegDocument::TextData(const QString& text) {
    QByteArray out;
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        // The text's own code units are already the bytes wanted.
        out = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    } else {
        QStringEncoder enc(QStringEncoder::Utf16LE);
        out = enc(text);
    }
    out.append(2, '\0');
    return out;
}

namespace {

// The next code point of s from i on, folded; i moves past it.
char32_t NextFolded(QStringView s, qsizetype& i) {
    const QChar c = s[i++];
    if (c.isHighSurrogate() && i < s.size() && s[i].isLowSurrogate())
        return QChar::toCaseFolded(QChar::surrogateToUcs4(c, s[i++]));
    return c.toCaseFolded().unicode();
}

} // namespace

bool TRegDocument::SameName(QStringView a, QStringView b) {
    if (a == b)
        return true;
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size())
        if (NextFolded(a, i) != NextFolded(b, j))
            return false;
    return i == a.size() && j == b.size();
}

QString TRegDocument::FoldName(QStringView name) {
    // Code point by code point, so that a name's fold never changes its
    // length in code points and an unpaired surrogate stays itself.
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(c, name[i + 1]));
            if (QChar::requiresSurrogates(folded)) {
                const QChar pair[2] = {QChar(QChar::highSurrogate(folded)),
                                       QChar(QChar::lowSurrogate(folded))};
                out.append(pair, 2);
            } else {
                out += QChar(char16_t(folded));
            }
            ++i;
        } else {
            out += c.toCaseFolded();
        }
    }
    return out;
}

// Reads an export into a document one line at a time, with one step for
// each kind of line and of value data. Keys and values are found through
void TRegDocument::RebuildIndex() {
    KeyIndex.clear();
    for (std::size_t i = 0; i < KeyList.size(); ++i)
        KeyIndex.emplace(FoldName(KeyList[i].Path), i);
}

int TRegDocument::FindKey(const QStringList& levels) const {
    const auto it = KeyIndex.find(FoldedPath(levels));
    return it == KeyIndex.end() ? -1 : int(it->second);
}

bool TRegDocument::KeyExists(const QStringList& levels) const {
    bool found = false;
    ForEachWithin(FoldedPath(levels), [&](const auto&) { found = true; });
    return found;
}

int TRegDocument::CreateKey(const QStringList& levels) {
    const int found = FindKey(levels);
    if (found >= 0)
        return found;
    // Each level spelled as a key at or below it spells it, and the new key
    // placed after the last key that shares the longest leading part.
    QStringList spelled = levels;
    std::size_t insertAt = KeyList.size();
    for (qsizetype depth = levels.size() - 1; depth > 0; --depth) {
        const QString parent = FoldedPath(levels.mid(0, depth));
        std::size_t spelling = KeyList.size();
        std::size_t lastWithin = 0;
        bool any = false;
        ForEachWithin(parent, [&](const auto& entry) {
            spelling = std::min(spelling, entry.second);
            lastWithin = std::max(lastWithin, entry.second);
            any = true;
        });
        if (!any)
            continue;
        insertAt = lastWithin + 1;
        const QStringList path = KeyList[spelling].Path.split(u'\\');
        for (qsizetype i = 0; i < depth && i < path.size(); ++i)
            if (spelled[i] == levels[i])
                spelled[i] = path[i];
        break;
    }
    for (auto& entry : KeyIndex)
        if (entry.second >= insertAt)
            ++entry.second;
    KeyList.insert(KeyList.begin() + std::ptrdiff_t(insertAt),
                   TRegKey{JoinLevels(spelled), QString(), {}});
    KeyIndex.emplace(FoldedPath(levels), insertAt);
    return int(insertAt);
}

const TRegValue* TRegDocument::FindValue(int key, const QString& name) const {
    for (const TRegEntry& e : KeyList[std::size_t(key)].Entries)
        if (e.IsValue && SameName(e.Value.Name, name))
            return &e.Value;
    return nullptr;
}

void TRegDocument::SetValue(int key, const QString& name, quint32 type, const QByteArray& data) {
    auto& entries = KeyList[std::size_t(key)].Entries;
    for (TRegEntry& e : entries) {
        if (e.IsValue && SameName(e.Value.Name, name)) {
            e.Value.Type = type;
            e.Value.Data = data;
            e.Value.Source.clear();
            return;
        }
    }
    entries.push_back({true, TRegValue{name, type, data, QString()}, {}});
}

bool TRegDocument::SameContent(const TRegDocument& a, const TRegDocument& b) {
    if (a.KeyList.size() != b.KeyList.size())
        return false;
    for (std::size_t k = 0; k < a.KeyList.size(); ++k) {
        const TRegKey& ka = a.KeyList[k];
        const TRegKey& kb = b.KeyList[k];
        if (ka.Path != kb.Path)
            return false;
        auto ia = ka.Entries.begin();
        auto ib = kb.Entries.begin();
        for (;;) {
            while (ia != ka.Entries.end() && !ia->IsValue)
                ++ia;
            while (ib != kb.Entries.end() && !ib->IsValue)
                ++ib;
            if (ia == ka.Entries.end() || ib == kb.Entries.end()) {
                if (ia != ka.Entries.end() || ib != kb.Entries.end())
                    return false;
                break;
            }
            if (ia->Value.Name != ib->Value.Name || ia->Value.Type != ib->Value.Type ||
                ia->Value.Data != ib->Value.Data)
                return false;
            ++ia;
            ++ib;
        }
    }
    return true;
}

} // namespace tamvolo
