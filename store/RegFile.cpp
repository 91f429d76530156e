#include "RegFile.h"

#include "StrToInt.h"

#include <QStringDecoder>
#include <algorithm>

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

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QStringList Levels(const QString& path) {
    return path.split(u'\\');
}

// True when path lies at or below levels.
bool Within(const QStringList& path, const QStringList& levels) {
    if (path.size() < levels.size())
        return false;
    for (qsizetype i = 0; i < levels.size(); ++i)
        if (!SameName(path[i], levels[i]))
            return false;
    return true;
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
QString ReadQuoted(const QString& text, qsizetype& pos, int line) {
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
    Fail(line, QStringLiteral("text without its closing quote"));
}

QByteArray ParseHexBytes(const QString& list, int line) {
    QByteArray out;
    const QStringList tokens = list.split(u',');
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString t = tokens[i].trimmed();
        if (t.isEmpty()) {
            // "hex:" without bytes, or a comma at the very end
            if (i == tokens.size() - 1)
                continue;
            Fail(line, QStringLiteral("empty byte in hexadecimal data"));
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

void SkipSpaces(const QString& text, qsizetype& pos) {
    while (pos < text.size() && text[pos].isSpace())
        ++pos;
}

// The lines of the text without their CR; a line end at the very end does
// not start another line.
QStringList SplitLines(const QByteArray& bytes) {
    bool unicode = false;
    QStringList lines = Decode(bytes, unicode).split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

QString QuotedData(const QString& data, int line) {
    qsizetype p = 0;
    const QString text = ReadQuoted(data, p, line);
    if (!OnlyTrailer(QStringView(data).mid(p)))
        Fail(line, QStringLiteral("unexpected text after the closing quote"));
    return text;
}

QByteArray DwordData(const QString& data, int line) {
    QString digits = data.mid(6);
    const qsizetype cut = digits.indexOf(u';');
    if (cut >= 0)
        digits.truncate(cut);
    digits = digits.trimmed();
    if (digits.isEmpty() || digits.size() > 8 ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return HexDigitValue(c) >= 0; }))
        Fail(line, QStringLiteral("dword data must be one to eight hexadecimal digits"));
    const quint32 v = digits.toUInt(nullptr, 16);
    QByteArray out(4, '\0');
    for (int b = 0; b < 4; ++b)
        out[b] = char((v >> (8 * b)) & 0xFF);
    return out;
}

// "hex:" is binary data, "hex(N):" data of type N (hexadecimal); p starts
// after "hex" and ends at the ':'.
quint32 HexType(const QString& data, qsizetype& p, int line) {
    if (p >= data.size() || data[p] != u'(')
        return REG_BINARY;
    const qsizetype close = data.indexOf(u')', p);
    bool ok = false;
    const QString num = data.mid(p + 1, close - p - 1);
    const quint32 type = close < 0 || num.size() > 8 ? 0 : num.toUInt(&ok, 16);
    if (!ok)
        Fail(line, QStringLiteral("unknown value type \"%1\"").arg(data.left(p + 1)));
    p = close + 1;
    return type;
}

} // namespace

QByteArray TRegDocument::TextData(const QString& text) {
    QStringEncoder enc(QStringEncoder::Utf16LE);
    QByteArray out = enc(text);
    out.append(2, '\0');
    return out;
}

// Reads an export into a document one line at a time, with one step for
// each kind of line and of value data.
class TRegParser {
public:
    explicit TRegParser(const QByteArray& bytes) : Lines(SplitLines(bytes)) {}
    TRegDocument Run();

private:
    int LineNo() const { return int(Index) + 1; }
    void ReadHeader();
    void ReadLine();
    void ReadComment(const QString& line);
    void ReadKey(const QString& line, const QString& t);
    void RemoveKeys(const QStringList& levels);
    void ReadValue(const QString& line, const QString& t);
    QString ReadValueName(const QString& t, qsizetype& pos) const;
    bool ReadData(const QString& data, TRegValue& value, QStringList& source);
    void ReadHex(const QString& data, TRegValue& value, QStringList& source);
    QString JoinContinuedLines(QString list, QStringList& source);
    void Store(TRegValue value, bool deleted, const QStringList& source);
    void Finish();

    TRegDocument Doc;
    const QStringList Lines;
    qsizetype Index = 0;
    int Current = -1;      // key the following values belong to
    bool Skipping = false; // inside a deleted key: its values are dropped
};

TRegDocument TRegParser::Run() {
    if (std::all_of(Lines.begin(), Lines.end(),
                    [](const QString& l) { return l.trimmed().isEmpty(); }))
        return Doc;
    ReadHeader();
    for (Index = 1; Index < Lines.size(); ++Index)
        ReadLine();
    Finish();
    return Doc;
}

void TRegParser::ReadHeader() {
    const QString header = Lines[0].trimmed();
    if (header == Header4)
        Doc.Regedit4 = true;
    else if (header != RegHeader5)
        Fail(1, QStringLiteral("the first line is not \"%1\" or \"%2\"").arg(RegHeader5, Header4));
    Doc.Prologue.push_back(Lines[0]);
}

void TRegParser::ReadLine() {
    const QString& line = Lines[Index];
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u';'))
        ReadComment(line);
    else if (t.startsWith(u'['))
        ReadKey(line, t);
    else
        ReadValue(line, t);
}

void TRegParser::ReadComment(const QString& line) {
    if (Current >= 0)
        Doc.KeyList[std::size_t(Current)].Entries.push_back({false, {}, line});
    else if (!Skipping)
        Doc.Prologue.push_back(line);
}

void TRegParser::ReadKey(const QString& line, const QString& t) {
    const qsizetype close = t.lastIndexOf(u']');
    if (close < 0 || !OnlyTrailer(QStringView(t).mid(close + 1)))
        Fail(LineNo(), QStringLiteral("a key line must end with \"]\""));
    QString path = t.mid(1, close - 1);
    const bool remove = path.startsWith(u'-');
    if (remove)
        path.remove(0, 1);
    const QStringList levels = Levels(path);
    if (!levels[0].startsWith(QStringLiteral("HKEY_"), Qt::CaseInsensitive) ||
        levels.contains(QString()))
        Fail(LineNo(), QStringLiteral("\"%1\" is not a registry key").arg(path));
    if (remove) {
        RemoveKeys(levels);
        return;
    }
    Skipping = false;
    Current = Doc.FindKey(levels);
    if (Current < 0) {
        Doc.KeyList.push_back({path, line, {}});
        Current = int(Doc.KeyList.size()) - 1;
    }
}

// "[-KEY]" deletes the key with everything below it.
void TRegParser::RemoveKeys(const QStringList& levels) {
    std::erase_if(Doc.KeyList, [&](const TRegKey& k) { return Within(Levels(k.Path), levels); });
    Current = -1;
    Skipping = true;
}

void TRegParser::ReadValue(const QString& line, const QString& t) {
    if (Current < 0 && !Skipping)
        Fail(LineNo(), QStringLiteral("a value before the first key"));
    qsizetype pos = 0;
    TRegValue value;
    value.Name = ReadValueName(t, pos);
    QStringList source{line};
    const bool deleted = ReadData(t.mid(pos), value, source);
    // The data of a value in a deleted key is still read, so that its
    // continuation lines are passed over and its errors reported.
    if (!Skipping)
        Store(value, deleted, source);
}

// The name before the "="; pos ends where the data after it starts.
QString TRegParser::ReadValueName(const QString& t, qsizetype& pos) const {
    QString name;
    if (t.startsWith(u'@'))
        pos = 1;
    else if (t.startsWith(u'"'))
        name = ReadQuoted(t, pos, LineNo());
    else
        Fail(LineNo(), QStringLiteral("neither a key, a value nor a comment"));
    SkipSpaces(t, pos);
    if (pos >= t.size() || t[pos] != u'=')
        Fail(LineNo(), QStringLiteral("\"=\" expected after the value name"));
    SkipSpaces(t, ++pos);
    return name;
}

// True when the data deletes the value ("Name"=-).
bool TRegParser::ReadData(const QString& data, TRegValue& value, QStringList& source) {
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

void TRegParser::ReadHex(const QString& data, TRegValue& value, QStringList& source) {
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

// A backslash at the end of the bytes continues them on the next line.
QString TRegParser::JoinContinuedLines(QString list, QStringList& source) {
    for (;;) {
        const qsizetype cut = list.indexOf(u';');
        if (cut >= 0)
            list.truncate(cut);
        list = list.trimmed();
        if (!list.endsWith(u'\\'))
            return list;
        list.chop(1);
        if (Index + 1 >= Lines.size())
            Fail(LineNo(), QStringLiteral("the data continues past the end of the file"));
        ++Index;
        source.push_back(Lines[Index]);
        list += Lines[Index];
    }
}

void TRegParser::Store(TRegValue value, bool deleted, const QStringList& source) {
    auto& entries = Doc.KeyList[std::size_t(Current)].Entries;
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const TRegEntry& e) {
        return e.IsValue && SameName(e.Value.Name, value.Name);
    });
    if (deleted) {
        if (it != entries.end())
            entries.erase(it);
        return;
    }
    // Lines of an old export describe its data in the code page: written
    // again from the data, not from them.
    if (!Doc.Regedit4)
        value.Source = source.join(QStringLiteral("\r\n"));
    if (it != entries.end()) {
        value.Name = it->Value.Name;
        value.Source.clear();
        it->Value = value;
    } else {
        entries.push_back({true, value, {}});
    }
}

void TRegParser::Finish() {
    for (TRegKey& k : Doc.KeyList)
        DropTrailingBlanks(k.Entries);
    while (Doc.Prologue.size() > 1 && Doc.Prologue.back().trimmed().isEmpty())
        Doc.Prologue.removeLast();
}

TRegDocument TRegDocument::Parse(const QByteArray& bytes) {
    return TRegParser(bytes).Run();
}

int TRegDocument::FindKey(const QStringList& levels) const {
    for (std::size_t i = 0; i < KeyList.size(); ++i) {
        const QStringList path = Levels(KeyList[i].Path);
        if (path.size() == levels.size() && Within(path, levels))
            return int(i);
    }
    return -1;
}

bool TRegDocument::KeyExists(const QStringList& levels) const {
    return std::any_of(KeyList.begin(), KeyList.end(),
                       [&](const TRegKey& k) { return Within(Levels(k.Path), levels); });
}

int TRegDocument::CreateKey(const QStringList& levels) {
    const int found = FindKey(levels);
    if (found >= 0)
        return found;
    QStringList spelled = levels;
    for (const TRegKey& k : KeyList) {
        const QStringList path = Levels(k.Path);
        for (qsizetype i = 0; i < std::min(path.size(), levels.size()); ++i) {
            if (!SameName(path[i], levels[i]))
                break;
            if (spelled[i] == levels[i])
                spelled[i] = path[i];
        }
    }
    // After the last key that shares the longest leading part of the path.
    std::size_t insertAt = KeyList.size();
    for (qsizetype depth = levels.size() - 1; depth > 0; --depth) {
        const QStringList parent = levels.mid(0, depth);
        for (std::size_t i = KeyList.size(); i-- > 0;) {
            if (Within(Levels(KeyList[i].Path), parent)) {
                insertAt = i + 1;
                break;
            }
        }
        if (insertAt != KeyList.size() || KeyExists(parent))
            break;
    }
    KeyList.insert(KeyList.begin() + std::ptrdiff_t(insertAt),
                   TRegKey{spelled.join(u'\\'), QString(), {}});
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

} // namespace tamvolo
