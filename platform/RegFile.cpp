/*
 * Reads and writes registry export text. Parse decodes the bytes, checks the header line and
 * builds a list of keys, each holding values and the blank or comment lines between them kept
 * verbatim, applying key and value deletions as they are met. Values read from a version 5 file
 * keep their original lines, so Serialize writes them back unchanged. Values changed through
 * SetValue, merged duplicates and keys added by CreateKey have no source and are written by
 * FormatValue. Output is UTF-16LE with a byte-order mark and CRLF line ends. Every parse error is
 * thrown as TRegParseError with the 1-based line number.
 */
#include "RegFile.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace tamvolo {

namespace {

const QString Header5 = QStringLiteral("Windows Registry Editor Version 5.00");
const QString Header4 = QStringLiteral("REGEDIT4");

// Marked noreturn so callers such as ReadQuoted may end on a call to it without returning a value.
[[noreturn]] void Fail(int line, const QString& reason) {
    throw TRegParseError{line, reason};
}

// Tried in this order: a UTF-16 byte-order mark, then UTF-16LE without a mark, then UTF-8
// (dropping its mark), then Latin-1. wasUnicode is set only for the UTF-16 cases.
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
    // Drops the UTF-8 mark so it does not become a character in front of the header.
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(body);
    // If the bytes are not valid UTF-8, the whole body is read again as Latin-1, which maps each
    // byte to one character and cannot fail.
    if (!utf8.hasError())
        return text;
    // An old export in a Windows code page.
    return QString::fromLatin1(body);
}

// Puts a backslash before each backslash and quote, so a\b"c becomes a\\b\"c. Nothing else is
// escaped.
QString Escape(const QString& s) {
    QString out;
    out.reserve(s.size() + 2);
    for (QChar c : s) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        out += c;
    }
    return out;
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QStringList Levels(const QString& path) {
    return path.split(u'\\');
}

// True when path lies at or below levels.
bool Within(const QStringList& path, const QStringList& levels) {
    // Levels are compared case-insensitively. HKEY_A\B\C lies within [hkey_a, b], a path equal to
    // levels does too, and a shorter path never does.
    if (path.size() < levels.size())
        return false;
    for (qsizetype i = 0; i < levels.size(); ++i)
        if (!SameName(path[i], levels[i]))
            return false;
    return true;
}

// Only a non-value line holding nothing but whitespace counts. Comment lines are kept.
bool IsBlank(const TRegEntry& e) {
    return !e.IsValue && e.Line.trimmed().isEmpty();
}

// Serialize writes one empty line after every key itself, so blanks kept here would pile up with
// each load and save.
void DropTrailingBlanks(std::vector<TRegEntry>& entries) {
    while (!entries.empty() && IsBlank(entries.back()))
        entries.pop_back();
}

// Text after the data may only be blanks or a comment.
bool OnlyTrailer(QStringView rest) {
    rest = rest.trimmed();
    return rest.isEmpty() || rest.startsWith(u';');
}

// Returns -1 for a character that is not a hex digit, and callers use that as the validity test.
int HexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Reads a quoted string starting at text[pos] == '"'; pos ends after the
// closing quote.
QString ReadQuoted(const QString& text, qsizetype& pos, int line) {
    // Skips the opening quote. The escapes \\, \", \n and \r are decoded, and any other pair such
    // as \t is kept as both characters. Reaching the end without a closing quote throws.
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

// Takes comma-separated bytes of one or two hex digits: "0a, b ,ff" gives 0A 0B FF. An empty token
// is allowed only last, so "" and "01,02," parse but "01,,02" throws.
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
        // Rejects tokens of three or more characters and any non-hex digit.
        if (t.size() > 2 || HexValue(t[0]) < 0 || (t.size() == 2 && HexValue(t[1]) < 0))
            Fail(line, QStringLiteral("\"%1\" is not a hexadecimal byte").arg(t));
        out += char(t.size() == 1 ? HexValue(t[0]) : HexValue(t[0]) * 16 + HexValue(t[1]));
    }
    return out;
}

// Old exports keep expandable and multi-text data in the code page; the
// registry itself holds UTF-16LE.
QByteArray WidenAnsi(const QByteArray& data) {
    // The bytes are decoded by the same rules as a whole file, then encoded as UTF-16LE.
    bool unused = false;
    QString text = Decode(data, unused);
    QByteArray out;
    QStringEncoder enc(QStringEncoder::Utf16LE);
    out = enc(text);
    return out;
}

} // namespace

// Encodes the text as UTF-16LE and appends a two-byte zero terminator: "ab" becomes 61 00 62 00 00
// 00. FormatValue strips these two bytes again.
QByteArray TRegDocument::TextData(const QString& text) {
    QStringEncoder enc(QStringEncoder::Utf16LE);
    QByteArray out = enc(text);
    out.append(2, '\0');
    return out;
}

TRegDocument TRegDocument::Parse(const QByteArray& bytes) {
    TRegDocument doc;
    bool unicode = false;
    const QString text = Decode(bytes, unicode);
    // Splitting on LF and then chopping CR accepts both CRLF and LF line ends.
    QStringList lines = text.split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    // The empty piece after a final newline is dropped so it does not count as a line.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    // An empty or all-blank file gives a document with no prologue. Serialize then writes the
    // header itself.
    if (std::all_of(lines.begin(), lines.end(),
                    [](const QString& l) { return l.trimmed().isEmpty(); }))
        return doc;

    // The header is compared trimmed but stored as read.
    const QString header = lines[0].trimmed();
    if (header == Header4)
        doc.Regedit4 = true;
    else if (header != Header5)
        Fail(1, QStringLiteral("the first line is not \"%1\" or \"%2\"").arg(Header5, Header4));
    doc.Prologue.push_back(lines[0]);

    // An index into KeyList, or -1 before any key and after a deletion line.
    int current = -1;      // key the following values belong to
    bool skipping = false; // inside a deleted key: its values are dropped
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const int lineNo = int(i) + 1;
        const QString& line = lines[i];
        const QString t = line.trimmed();
        // Blank and comment lines stay with the current key. Before any key they go to the
        // prologue, and inside a deleted key they are dropped.
        if (t.isEmpty() || t.startsWith(u';')) {
            if (current >= 0)
                doc.KeyList[std::size_t(current)].Entries.push_back({false, {}, line});
            else if (!skipping)
                doc.Prologue.push_back(line);
            continue;
        }
        if (t.startsWith(u'[')) {
            // The last ']' closes the key, so only blanks or a comment may follow it.
            const qsizetype close = t.lastIndexOf(u']');
            if (close < 0 || !OnlyTrailer(QStringView(t).mid(close + 1)))
                Fail(lineNo, QStringLiteral("a key line must end with \"]\""));
            QString path = t.mid(1, close - 1);
            const bool remove = path.startsWith(u'-');
            if (remove)
                path.remove(0, 1);
            const QStringList levels = Levels(path);
            // The first level must start with HKEY_ in any case, and no level may be empty, which
            // rejects a doubled or trailing backslash.
            if (!levels[0].startsWith(QStringLiteral("HKEY_"), Qt::CaseInsensitive) ||
                levels.contains(QString()))
                Fail(lineNo, QStringLiteral("\"%1\" is not a registry key").arg(path));
            // "[-path]" removes that key and every key below it read so far. Values up to the next
            // key line are still parsed, so errors are reported, but then discarded.
            if (remove) {
                std::erase_if(doc.KeyList,
                              [&](const TRegKey& k) { return Within(Levels(k.Path), levels); });
                current = -1;
                skipping = true;
                continue;
            }
            skipping = false;
            // A repeated key line continues the earlier key, found case-insensitively. The first
            // spelling and source line are kept.
            current = doc.FindKey(levels);
            if (current < 0) {
                doc.KeyList.push_back({path, line, {}});
                current = int(doc.KeyList.size()) - 1;
            }
            continue;
        }

        if (current < 0 && !skipping)
            Fail(lineNo, QStringLiteral("a value before the first key"));
        qsizetype pos = 0;
        QString name;
        // '@' is the default value. Its name stays empty, and FormatValue writes an empty name
        // back as '@'.
        if (t.startsWith(u'@'))
            pos = 1;
        else if (t.startsWith(u'"'))
            name = ReadQuoted(t, pos, lineNo);
        else
            Fail(lineNo, QStringLiteral("neither a key, a value nor a comment"));
        while (pos < t.size() && t[pos].isSpace())
            ++pos;
        if (pos >= t.size() || t[pos] != u'=')
            Fail(lineNo, QStringLiteral("\"=\" expected after the value name"));
        ++pos;
        while (pos < t.size() && t[pos].isSpace())
            ++pos;
        const QString data = t.mid(pos);
        // Collects the original line and any continuation lines of this value.
        QStringList source{line};

        TRegValue value;
        value.Name = name;
        bool deleted = false;
        if (data.startsWith(u'"')) {
            qsizetype p = 0;
            const QString s = ReadQuoted(data, p, lineNo);
            if (!OnlyTrailer(QStringView(data).mid(p)))
                Fail(lineNo, QStringLiteral("unexpected text after the closing quote"));
            value.Type = REG_SZ;
            value.Data = TextData(s);
        } else if (data.trimmed() == u"-") {
            deleted = true;
        } else if (data.startsWith(QStringLiteral("dword:"), Qt::CaseInsensitive)) {
            // Skips "dword:" (six characters) and cuts any trailing comment. "dword:0000001f"
            // gives 31, stored little-endian as 1F 00 00 00.
            QString digits = data.mid(6);
            const qsizetype cut = digits.indexOf(u';');
            if (cut >= 0)
                digits.truncate(cut);
            digits = digits.trimmed();
            if (digits.isEmpty() || digits.size() > 8 ||
                !std::all_of(digits.begin(), digits.end(),
                             [](QChar c) { return HexValue(c) >= 0; }))
                Fail(lineNo, QStringLiteral("dword data must be one to eight hexadecimal digits"));
            const quint32 v = digits.toUInt(nullptr, 16);
            value.Type = REG_DWORD;
            value.Data = QByteArray(4, '\0');
            for (int b = 0; b < 4; ++b)
                value.Data[b] = char((v >> (8 * b)) & 0xFF);
        } else if (data.startsWith(QStringLiteral("hex"), Qt::CaseInsensitive)) {
            // Plain "hex:" is REG_BINARY. "hex(n):" takes n as a hex type number, so "hex(7):"
            // gives REG_MULTI_SZ. A missing ')' or more than eight digits leaves ok false and
            // throws.
            qsizetype p = 3;
            value.Type = REG_BINARY;
            if (p < data.size() && data[p] == u'(') {
                const qsizetype close = data.indexOf(u')', p);
                bool ok = false;
                const QString num = data.mid(p + 1, close - p - 1);
                value.Type = close < 0 || num.size() > 8 ? 0 : num.toUInt(&ok, 16);
                if (!ok)
                    Fail(lineNo, QStringLiteral("unknown value type \"%1\"").arg(data.left(p + 1)));
                p = close + 1;
            }
            if (p >= data.size() || data[p] != u':')
                Fail(lineNo, QStringLiteral("\":\" expected after the value type"));
            QString list = data.mid(p + 1);
            int lastLine = lineNo;
            // A list that ends in a backslash after its comment is cut continues on the next line.
            // i advances so the outer loop skips the consumed lines. Byte errors are still
            // reported at the value's first line.
            for (;;) {
                const qsizetype cut = list.indexOf(u';');
                if (cut >= 0)
                    list.truncate(cut);
                list = list.trimmed();
                if (!list.endsWith(u'\\'))
                    break;
                list.chop(1);
                if (i + 1 >= lines.size())
                    Fail(lastLine, QStringLiteral("the data continues past the end of the file"));
                ++i;
                lastLine = int(i) + 1;
                source.push_back(lines[i]);
                list += lines[i];
            }
            value.Data = ParseHexBytes(list, lineNo);
            // REGEDIT4 files hold these text types in single bytes, so they are widened to the
            // UTF-16LE the other paths produce.
            if (doc.Regedit4 && (value.Type == REG_EXPAND_SZ || value.Type == REG_MULTI_SZ))
                value.Data = WidenAnsi(value.Data);
        } else {
            Fail(lineNo, QStringLiteral("unrecognised value data \"%1\"").arg(data.left(20)));
        }
        // Values of a deleted key are dropped only after they have been checked.
        if (skipping)
            continue;

        auto& entries = doc.KeyList[std::size_t(current)].Entries;
        // Value names match case-insensitively.
        const auto it = std::find_if(entries.begin(), entries.end(), [&](const TRegEntry& e) {
            return e.IsValue && SameName(e.Value.Name, name);
        });
        if (deleted) {
            if (it != entries.end())
                entries.erase(it);
            continue;
        }
        // Lines of an old export describe its data in the code page: written
        // again from the data, not from them.
        if (!doc.Regedit4)
            value.Source = source.join(QStringLiteral("\r\n"));
        // A repeated value replaces the earlier one in place and keeps its spelling. Its source is
        // cleared so the line is formatted from the new data under that name.
        if (it != entries.end()) {
            value.Name = it->Value.Name;
            value.Source.clear();
            it->Value = value;
        } else {
            entries.push_back({true, value, {}});
        }
    }
    // Runs after all lines, since a merged key can gain entries late in the file.
    for (TRegKey& k : doc.KeyList)
        DropTrailingBlanks(k.Entries);
    // Trims trailing blanks from the prologue but always keeps the header line.
    while (doc.Prologue.size() > 1 && doc.Prologue.back().trimmed().isEmpty())
        doc.Prologue.removeLast();
    return doc;
}

// REG_SZ is written as quoted text only when the data has even length, ends in the two-byte
// terminator and holds no NUL, CR or LF. Otherwise it falls through to hex(1). A 4-byte DWORD of
// 1F 00 00 00 becomes dword:0000001f.
QString TRegDocument::FormatValue(const TRegValue& v) {
    QString out =
        v.Name.isEmpty() ? QStringLiteral("@=") : QStringLiteral("\"%1\"=").arg(Escape(v.Name));
    if (v.Type == REG_SZ && v.Data.size() % 2 == 0 && v.Data.endsWith(QByteArray(2, '\0'))) {
        QStringDecoder dec(QStringDecoder::Utf16LE);
        const QString text = dec(v.Data.left(v.Data.size() - 2));
        if (!text.contains(QChar(0)) && !text.contains(u'\n') && !text.contains(u'\r'))
            return out + u'"' + Escape(text) + u'"';
    }
    if (v.Type == REG_DWORD && v.Data.size() == 4) {
        quint32 d = 0;
        for (int b = 0; b < 4; ++b)
            d |= quint32(quint8(v.Data[b])) << (8 * b);
        return out + QStringLiteral("dword:%1").arg(d, 8, 16, QChar(u'0'));
    }
    // Wrapped like regedit: a backslash once a line reaches 77 columns, the
    // next one indented by two blanks.
    const QString type = v.Type == REG_BINARY ? QStringLiteral("hex:")
                                              : QStringLiteral("hex(%1):").arg(v.Type, 0, 16);
    // REG_BINARY is written as "hex:", other types as "hex(type):" in hex, so type 7 becomes
    // hex(7):.
    out += type;
    // Each byte adds three columns for "xx,". For "\"a\"=hex:" the column starts at 8 and reaches
    // 77 after 23 bytes, so that line breaks there. A continuation line starts at column 2 and
    // holds 25 bytes. The last byte gets no comma and no break.
    qsizetype column = out.size();
    for (qsizetype i = 0; i < v.Data.size(); ++i) {
        out += QStringLiteral("%1").arg(quint8(v.Data[i]), 2, 16, QChar(u'0'));
        if (i == v.Data.size() - 1)
            break;
        out += u',';
        column += 3;
        if (column >= 77) {
            out += QStringLiteral("\\\r\n  ");
            column = 2;
        }
    }
    return out;
}

QByteArray TRegDocument::Serialize() const {
    QStringList lines = Prologue;
    // Output is always UTF-16, so a missing or REGEDIT4 header is replaced by the version 5
    // header. Other prologue lines are kept.
    if (lines.isEmpty() || Regedit4) {
        if (!lines.isEmpty())
            lines.removeFirst();
        lines.prepend(Header5);
    }
    lines.push_back(QString());
    for (const TRegKey& k : KeyList) {
        // A key with no source line, as CreateKey makes, is written as "[path]".
        lines.push_back(k.Source.isEmpty() ? QStringLiteral("[%1]").arg(k.Path) : k.Source);
        for (const TRegEntry& e : k.Entries) {
            if (!e.IsValue)
                lines.push_back(e.Line);
            else
                lines.push_back(e.Value.Source.isEmpty() ? FormatValue(e.Value) : e.Value.Source);
        }
        lines.push_back(QString());
    }
    // Lines are joined with CRLF plus a final CRLF, then encoded as UTF-16LE after the FF FE mark.
    QString text = lines.join(QStringLiteral("\r\n"));
    text += QStringLiteral("\r\n");
    QStringEncoder enc(QStringEncoder::Utf16LE);
    QByteArray out("\xFF\xFE", 2);
    out += enc(text);
    return out;
}

// Matches only a key with the same number of levels, case-insensitively, and returns its first
// index or -1.
int TRegDocument::FindKey(const QStringList& levels) const {
    for (std::size_t i = 0; i < KeyList.size(); ++i) {
        const QStringList path = Levels(KeyList[i].Path);
        if (path.size() == levels.size() && Within(path, levels))
            return int(i);
    }
    return -1;
}

// Also true when only a key below levels is listed, for example HKEY_A\B when only HKEY_A\B\C is
// present.
bool TRegDocument::KeyExists(const QStringList& levels) const {
    return std::any_of(KeyList.begin(), KeyList.end(),
                       [&](const TRegKey& k) { return Within(Levels(k.Path), levels); });
}

// Returns the index of an existing key. Otherwise it inserts one, which moves every key at or
// after the insertion point up by one index.
int TRegDocument::CreateKey(const QStringList& levels) {
    const int found = FindKey(levels);
    if (found >= 0)
        return found;
    // Each level takes the spelling of the first existing key that shares it, so
    // hkey_current_user\x under HKEY_CURRENT_USER becomes HKEY_CURRENT_USER\x.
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
    // Searches from the deepest parent upward. With keys A\B, A\B\C, A\D, a new A\B\E goes after
    // the last key within A\B, at index 2. With no shared ancestor below the hive, it goes at the
    // end.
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

// The pointer points into the key's entry vector, so any change to that key's entries can
// invalidate it. key must be a valid index.
const TRegValue* TRegDocument::FindValue(int key, const QString& name) const {
    for (const TRegEntry& e : KeyList[std::size_t(key)].Entries)
        if (e.IsValue && SameName(e.Value.Name, name))
            return &e.Value;
    return nullptr;
}

// An existing value, matched case-insensitively, is changed in place and loses its source so
// FormatValue writes it. A new value goes after the key's last entry.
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
