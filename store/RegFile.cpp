#include "RegFile.h"

#include "StrToInt.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringDecoder>
#include <QSysInfo>
#include <algorithm>
#include <optional>
#include <unordered_map>

namespace tamvolo {

namespace {

const QString Header4 = QStringLiteral("REGEDIT4");

[[noreturn]] void Fail(int line, const QString& reason) {
    throw TRegParseError{line, reason};
}

QString Decode(const QByteArray& bytes, bool& wasUnicode) {
    wasUnicode = false;
    if (bytes.startsWith("\xFF\xFE")) {
        wasUnicode = true;
        QStringDecoder dec(QStringDecoder::Utf16LE);
        return dec(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        wasUnicode = true;
        QStringDecoder dec(QStringDecoder::Utf16BE);
        return dec(bytes.mid(2));
    }
    // UTF-16LE without BOM: ASCII text leaves every second byte zero.
    if (bytes.size() >= 2 && bytes[0] != 0 && bytes[1] == 0) {
        wasUnicode = true;
        QStringDecoder dec(QStringDecoder::Utf16LE);
        return dec(bytes);
    }
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(body);
    if (!utf8.hasError())
        return text;
    // An old export in a Windows code page.
    return QString::fromLatin1(body);
}

QString JoinLevels(const QStringList& levels) {
    return levels.join(u'\\');
}

QString FoldedPath(const QStringList& levels) {
    return TRegDocument::FoldName(JoinLevels(levels));
}

bool IsBlank(const TRegEntry& e) {
    return !e.IsValue && e.Line.trimmed().isEmpty();
}

void DropTrailingBlanks(std::vector<TRegEntry>& entries) {
    while (!entries.empty() && IsBlank(entries.back()))
        entries.pop_back();
}

// Text after the data may only be blanks or a comment.
bool OnlyTrailer(QStringView rest) {
    rest = rest.trimmed();
    return rest.isEmpty() || rest.startsWith(u';');
}

// Reads a quoted string starting at text[pos] == '"'; pos ends after the
// closing quote.
QString ReadQuoted(QStringView text, qsizetype& pos, int line) {
    QString out;
    ++pos;
    while (pos < text.size()) {
        const QChar c = text[pos++];
        if (c == u'"')
            return out;
        if (c == u'\\' && pos < text.size()) {
            const QChar e = text[pos++];
            if (e == u'\\' || e == u'"')
                out += e;
            else if (e == u'n')
                out += u'\n';
            else if (e == u'r')
                out += u'\r';
            else {
                out += c;
                out += e;
            }
            continue;
        }
        out += c;
    }
    Fail(line, QCoreApplication::translate("tamvolo::TRegFile", "text without its closing quote"));
}

// Bytes written as two-digit hexadecimal numbers separated by commas; blanks
// around each are allowed.
QByteArray ParseHexBytes(QStringView list, int line) {
    QByteArray out;
    out.reserve(list.size() / 3 + 1);
    qsizetype start = 0;
    while (start <= list.size()) {
        qsizetype comma = list.indexOf(u',', start);
        const bool last = comma < 0;
        if (last)
            comma = list.size();
        const QStringView t = list.mid(start, comma - start).trimmed();
        start = comma + 1;
        if (t.isEmpty()) {
            // "hex:" without bytes, or a comma at the very end
            if (last)
                break;
            Fail(line, QCoreApplication::translate("tamvolo::TRegFile",
                                                   "empty byte in hexadecimal data"));
        }
        if (t.size() > 2 || HexDigitValue(t[0]) < 0 || (t.size() == 2 && HexDigitValue(t[1]) < 0))
            Fail(line, QStringLiteral("\"%1\" is not a hexadecimal byte").arg(t));
        out += char(t.size() == 1 ? HexDigitValue(t[0])
                                  : HexDigitValue(t[0]) * 16 + HexDigitValue(t[1]));
    }
    return out;
}

// Old exports keep expandable and multi-text data in the code page; the
// registry itself holds UTF-16LE.
QByteArray WidenAnsi(const QByteArray& data) {
    bool unused = false;
    QString text = Decode(data, unused);
    QByteArray out;
    QStringEncoder enc(QStringEncoder::Utf16LE);
    out = enc(text);
    return out;
}

void SkipSpaces(QStringView text, qsizetype& pos) {
    while (pos < text.size() && text[pos].isSpace())
        ++pos;
}

// The lines of the text without their CR; a line end at the very end does
// not start another line.
std::vector<QStringView> SplitLines(const QString& text) {
    std::vector<QStringView> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0)
            end = text.size();
        QStringView line = QStringView(text).mid(start, end - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        lines.push_back(line);
        start = next;
    }
    return lines;
}

QString QuotedData(QStringView data, int line) {
    qsizetype p = 0;
    const QString text = ReadQuoted(data, p, line);
    if (!OnlyTrailer(data.mid(p)))
        Fail(line, QCoreApplication::translate("tamvolo::TRegFile",
                                               "unexpected text after the closing quote"));
    return text;
}

QByteArray DwordData(QStringView data, int line) {
    QStringView digits = data.mid(6);
    const qsizetype cut = digits.indexOf(u';');
    if (cut >= 0)
        digits.truncate(cut);
    digits = digits.trimmed();
    if (digits.isEmpty() || digits.size() > 8 ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return HexDigitValue(c) >= 0; }))
        Fail(line, QCoreApplication::translate(
                       "tamvolo::TRegFile", "dword data must be one to eight hexadecimal digits"));
    const quint32 v = digits.toUInt(nullptr, 16);
    QByteArray out(4, '\0');
    for (int b = 0; b < 4; ++b)
        out[b] = char((v >> (8 * b)) & 0xFF);
    return out;
}

// "hex:" is binary data, "hex(N):" data of type N (hexadecimal); p starts
// after "hex" and ends at the ':'.
quint32 HexType(QStringView data, qsizetype& p, int line) {
    if (p >= data.size() || data[p] != u'(')
        return REG_BINARY;
    const qsizetype close = data.indexOf(u')', p);
    bool ok = false;
    const QStringView num = close < 0 ? QStringView() : data.mid(p + 1, close - p - 1);
    const quint32 type = close < 0 || num.size() > 8 ? 0 : num.toUInt(&ok, 16);
    if (!ok)
        Fail(line, QStringLiteral("unknown value type \"%1\"").arg(data.left(p + 1)));
    p = close + 1;
    return type;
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
// indexes, so reading takes time in proportion to the file's size.
class TRegParser {
public:
    TRegParser(const QByteArray& bytes, bool keepLines)
        : KeepLines(keepLines), Text(DecodeText(bytes)), Lines(SplitLines(Text)) {}
    TRegDocument Run();

private:
    static QString DecodeText(const QByteArray& bytes) {
        bool unicode = false;
        return Decode(bytes, unicode);
    }
    int LineNo() const { return int(Index) + 1; }
    void ReadHeader();
    void ReadLine();
    void ReadComment(QStringView line);
    void ReadKey(QStringView line, QStringView t);
    void RemoveKeys(const QString& folded);
    void ReadValue(QStringView line, QStringView t);
    QString ReadValueName(QStringView t, qsizetype& pos) const;
    bool ReadData(QStringView data, TRegValue& value, QString& source);
    void ReadHex(QStringView data, TRegValue& value, QString& source);
    QString JoinContinuedLines(QStringView list, QString& source);
    void Store(TRegValue value, bool deleted, QString source);
    std::optional<std::size_t> FindStored(const QString& name);
    void Finish();

    TRegDocument Doc;
    const bool KeepLines; // false: only keys and values, no lines to write back
    const QString Text;
    const std::vector<QStringView> Lines;
    qsizetype Index = 0;
    int Current = -1;      // key the following values belong to
    bool Skipping = false; // inside a deleted key: its values are dropped
    // Where each value of a key with many values is, by folded name; keys
    // with a few are searched.
    std::unordered_map<std::size_t, QHash<QString, std::size_t>> BigKeys;
    // Keys deleted by a later "[-KEY]", and values by "Name"=-, removed at
    // the end so that the places in the indexes stay valid meanwhile.
    std::vector<bool> RemovedKeys;
    std::vector<std::vector<std::size_t>> RemovedValues;
};

TRegDocument TRegParser::Run() {
    if (std::all_of(Lines.begin(), Lines.end(),
                    [](QStringView l) { return l.trimmed().isEmpty(); }))
        return std::move(Doc);
    ReadHeader();
    for (Index = 1; Index < qsizetype(Lines.size()); ++Index)
        ReadLine();
    Finish();
    return std::move(Doc);
}

void TRegParser::ReadHeader() {
    const QStringView header = Lines[0].trimmed();
    if (header == Header4)
        Doc.Regedit4 = true;
    else if (header != RegHeader5)
        Fail(1, QStringLiteral("the first line is not \"%1\" or \"%2\"").arg(RegHeader5, Header4));
    Doc.Prologue.push_back(Lines[0].toString());
}

void TRegParser::ReadLine() {
    const QStringView line = Lines[std::size_t(Index)];
    const QStringView t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u';'))
        ReadComment(line);
    else if (t.startsWith(u'['))
        ReadKey(line, t);
    else
        ReadValue(line, t);
}

void TRegParser::ReadComment(QStringView line) {
    if (!KeepLines)
        return;
    if (Current >= 0)
        Doc.KeyList[std::size_t(Current)].Entries.push_back({false, {}, line.toString()});
    else if (!Skipping)
        Doc.Prologue.push_back(line.toString());
}

void TRegParser::ReadKey(QStringView line, QStringView t) {
    const qsizetype close = t.lastIndexOf(u']');
    if (close < 0 || !OnlyTrailer(t.mid(close + 1)))
        Fail(LineNo(), QStringLiteral("a key line must end with \"]\""));
    QStringView path = t.mid(1, close - 1);
    const bool remove = path.startsWith(u'-');
    if (remove)
        path = path.mid(1);
    if (!path.startsWith(QStringLiteral("HKEY_"), Qt::CaseInsensitive) || path.startsWith(u'\\') ||
        path.endsWith(u'\\') || path.contains(QStringLiteral("\\\\")))
        Fail(LineNo(), QStringLiteral("\"%1\" is not a registry key").arg(path));
    const QString folded = TRegDocument::FoldName(path);
    if (remove) {
        RemoveKeys(folded);
        return;
    }
    Skipping = false;
    const auto [it, added] = Doc.KeyIndex.try_emplace(folded, Doc.KeyList.size());
    if (added) {
        Doc.KeyList.push_back({path.toString(), KeepLines ? line.toString() : QString(), {}});
        RemovedKeys.push_back(false);
        RemovedValues.emplace_back();
    }
    Current = int(it->second);
}

// "[-KEY]" deletes the key with everything below it.
void TRegParser::RemoveKeys(const QString& folded) {
    std::vector<QString> gone;
    Doc.ForEachWithin(folded, [&](const auto& entry) {
        RemovedKeys[entry.second] = true;
        gone.push_back(entry.first);
    });
    for (const QString& k : gone)
        Doc.KeyIndex.erase(k);
    Current = -1;
    Skipping = true;
}

void TRegParser::ReadValue(QStringView line, QStringView t) {
    if (Current < 0 && !Skipping)
        Fail(LineNo(),
             QCoreApplication::translate("tamvolo::TRegFile", "a value before the first key"));
    qsizetype pos = 0;
    TRegValue value;
    value.Name = ReadValueName(t, pos);
    QString source = KeepLines ? line.toString() : QString();
    const bool deleted = ReadData(t.mid(pos), value, source);
    // The data of a value in a deleted key is still read, so that its
    // continuation lines are passed over and its errors reported.
    if (!Skipping)
        Store(std::move(value), deleted, std::move(source));
}

// The name before the "="; pos ends where the data after it starts.
QString TRegParser::ReadValueName(QStringView t, qsizetype& pos) const {
    QString name;
    if (t.startsWith(u'@'))
        pos = 1;
    else if (t.startsWith(u'"'))
        name = ReadQuoted(t, pos, LineNo());
    else
        Fail(LineNo(), QCoreApplication::translate("tamvolo::TRegFile",
                                                   "neither a key, a value nor a comment"));
    SkipSpaces(t, pos);
    if (pos >= t.size() || t[pos] != u'=')
        Fail(LineNo(), QStringLiteral("\"=\" expected after the value name"));
    SkipSpaces(t, ++pos);
    return name;
}

// True when the data deletes the value ("Name"=-).
bool TRegParser::ReadData(QStringView data, TRegValue& value, QString& source) {
    if (data.startsWith(u'"')) {
        value.Type = REG_SZ;
        value.Data = TRegDocument::TextData(QuotedData(data, LineNo()));
    } else if (data.trimmed() == u"-") {
        return true;
    } else if (data.startsWith(QStringLiteral("dword:"), Qt::CaseInsensitive)) {
        value.Type = REG_DWORD;
        value.Data = DwordData(data, LineNo());
    } else if (data.startsWith(QStringLiteral("hex"), Qt::CaseInsensitive)) {
        ReadHex(data, value, source);
    } else {
        Fail(LineNo(), QStringLiteral("unrecognised value data \"%1\"").arg(data.left(20)));
    }
    return false;
}

void TRegParser::ReadHex(QStringView data, TRegValue& value, QString& source) {
    // Errors in the bytes name the value's first line, also when the data
    // continued over several.
    const int lineNo = LineNo();
    qsizetype p = 3;
    value.Type = HexType(data, p, lineNo);
    if (p >= data.size() || data[p] != u':')
        Fail(lineNo, QStringLiteral("\":\" expected after the value type"));
    value.Data = ParseHexBytes(JoinContinuedLines(data.mid(p + 1), source), lineNo);
    if (Doc.Regedit4 && (value.Type == REG_EXPAND_SZ || value.Type == REG_MULTI_SZ))
        value.Data = WidenAnsi(value.Data);
}

// A backslash at the end of the bytes continues them on the next line. Each
// line is cut at its comment on its own, so long data is read in one pass.
QString TRegParser::JoinContinuedLines(QStringView list, QString& source) {
    QString joined;
    bool first = true;
    for (;;) {
        const qsizetype cut = list.indexOf(u';');
        if (cut >= 0)
            list.truncate(cut);
        // Blanks at the start of a continued line stay, as inside one line.
        if (first)
            list = list.trimmed();
        else
            while (!list.isEmpty() && list.back().isSpace())
                list.chop(1);
        first = false;
        if (!list.endsWith(u'\\')) {
            joined += list;
            return joined;
        }
        joined += list.chopped(1);
        if (Index + 1 >= qsizetype(Lines.size()))
            Fail(LineNo(), QCoreApplication::translate(
                               "tamvolo::TRegFile", "the data continues past the end of the file"));
        ++Index;
        if (KeepLines) {
            source += QStringLiteral("\r\n");
            source += Lines[std::size_t(Index)];
        }
        list = Lines[std::size_t(Index)];
    }
}

std::optional<std::size_t> TRegParser::FindStored(const QString& name) {
    constexpr std::size_t FewValues = 16;
    const auto& entries = Doc.KeyList[std::size_t(Current)].Entries;
    const auto& removed = RemovedValues[std::size_t(Current)];
    const auto big = BigKeys.find(std::size_t(Current));
    if (big == BigKeys.end() && entries.size() < FewValues) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].IsValue && TRegDocument::SameName(entries[i].Value.Name, name) &&
                std::find(removed.begin(), removed.end(), i) == removed.end())
                return i;
        return std::nullopt;
    }
    if (big == BigKeys.end()) {
        QHash<QString, std::size_t>& index = BigKeys[std::size_t(Current)];
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].IsValue && std::find(removed.begin(), removed.end(), i) == removed.end())
                index.insert(TRegDocument::FoldName(entries[i].Value.Name), i);
        return FindStored(name);
    }
    const auto it = big->second.constFind(TRegDocument::FoldName(name));
    return it == big->second.cend() ? std::nullopt : std::optional(it.value());
}

void TRegParser::Store(TRegValue value, bool deleted, QString source) {
    auto& entries = Doc.KeyList[std::size_t(Current)].Entries;
    const std::optional<std::size_t> found = FindStored(value.Name);
    const auto big = BigKeys.find(std::size_t(Current));
    if (deleted) {
        if (found) {
            RemovedValues[std::size_t(Current)].push_back(*found);
            if (big != BigKeys.end())
                big->second.remove(TRegDocument::FoldName(value.Name));
        }
        return;
    }
    // Lines of an old export describe its data in the code page: written
    // again from the data, not from them.
    if (!Doc.Regedit4)
        value.Source = std::move(source);
    if (found) {
        TRegValue& old = entries[*found].Value;
        value.Name = old.Name;
        value.Source.clear();
        old = std::move(value);
    } else {
        if (big != BigKeys.end())
            big->second.insert(TRegDocument::FoldName(value.Name), entries.size());
        entries.push_back({true, std::move(value), {}});
    }
}

void TRegParser::Finish() {
    for (std::size_t k = 0; k < Doc.KeyList.size(); ++k) {
        auto& entries = Doc.KeyList[k].Entries;
        std::vector<std::size_t>& removed = RemovedValues[k];
        std::sort(removed.begin(), removed.end());
        for (auto r = removed.rbegin(); r != removed.rend(); ++r)
            entries.erase(entries.begin() + std::ptrdiff_t(*r));
        DropTrailingBlanks(entries);
    }
    std::size_t kept = 0;
    for (std::size_t k = 0; k < Doc.KeyList.size(); ++k) {
        if (RemovedKeys[k])
            continue;
        if (kept != k)
            Doc.KeyList[kept] = std::move(Doc.KeyList[k]);
        ++kept;
    }
    Doc.KeyList.resize(kept);
    Doc.RebuildIndex();
    while (Doc.Prologue.size() > 1 && Doc.Prologue.back().trimmed().isEmpty())
        Doc.Prologue.removeLast();
}

TRegDocument TRegDocument::Parse(const QByteArray& bytes, bool keepLines) {
    return TRegParser(bytes, keepLines).Run();
}

void TRegDocument::RebuildIndex() {
    KeyIndex.clear();
    for (std::size_t i = 0; i < KeyList.size(); ++i)
        KeyIndex.emplace(FoldName(KeyList[i].Path), i);
}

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
