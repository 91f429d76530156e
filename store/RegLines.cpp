// The text of a registry export, its lines, and the outline of its keys:
// what each line is, told without reading its data.
#include "AsciiCase.h"
#include "RegParser.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <algorithm>

namespace tamvolo {

void FailAtLine(int line, const QString& reason) {
    throw TRegParseError{line, reason};
}

// Text after the data may only be blanks or a comment.
bool OnlyTrailer(QStringView rest) {
    rest = rest.trimmed();
    return rest.isEmpty() || rest.startsWith(u';');
}

// The bytes after a BOM are decoded where they lie, without a copy of them.
QString DecodeExport(const QByteArray& bytes) {
    const QByteArrayView all(bytes);
    if (all.startsWith("\xFF\xFE")) {
        QStringDecoder dec(QStringDecoder::Utf16LE);
        return dec(all.sliced(2));
    }
    if (all.startsWith("\xFE\xFF")) {
        QStringDecoder dec(QStringDecoder::Utf16BE);
        return dec(all.sliced(2));
    }
    // UTF-16LE without BOM: ASCII text leaves every second byte zero.
    if (bytes.size() >= 2 && bytes[0] != 0 && bytes[1] == 0) {
        QStringDecoder dec(QStringDecoder::Utf16LE);
        return dec(all);
    }
    const QByteArrayView body = all.startsWith("\xEF\xBB\xBF") ? all.sliced(3) : all;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(body);
    if (!utf8.hasError())
        return text;
    // An old export in a Windows code page.
    return QString::fromLatin1(body);
}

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

bool AllBlank(const std::vector<QStringView>& lines) {
    return std::all_of(lines.begin(), lines.end(),
                       [](QStringView l) { return l.trimmed().isEmpty(); });
}

namespace {

// Every line of an export is tested with these, so they are plain loops
// rather than Qt's general case-insensitive search.

// upper: an ASCII prefix in upper case.
bool StartsWithAscii(QStringView text, const char* upper) {
    qsizetype i = 0;
    for (; upper[i] != 0; ++i)
        if (i >= text.size() || AsciiUpper(text[i].unicode()) != char16_t(upper[i]))
            return false;
    return true;
}

bool HasEmptyLevel(QStringView path) {
    for (qsizetype i = 1; i < path.size(); ++i)
        if (path[i] == u'\\' && path[i - 1] == u'\\')
            return true;
    return false;
}

void SkipSpaces(QStringView text, qsizetype& pos) {
    while (pos < text.size() && text[pos].isSpace())
        ++pos;
}

// pos ends after the closing quote.
void SkipQuoted(QStringView text, qsizetype& pos, int line) {
    ++pos;
    while (pos < text.size()) {
        const QChar c = text[pos++];
        if (c == u'"')
            return;
        if (c == u'\\' && pos < text.size())
            ++pos;
    }
    FailAtLine(line,
               QCoreApplication::translate("tamvolo::TRegFile", "text without its closing quote"));
}

// Whether hexadecimal data goes on in the next line: a backslash at its
// end, before any comment.
bool Continues(QStringView list) {
    const qsizetype cut = list.indexOf(u';');
    if (cut >= 0)
        list.truncate(cut);
    while (!list.isEmpty() && list.back().isSpace())
        list.chop(1);
    return list.endsWith(u'\\');
}

} // namespace

// Where the data of the value line t begins, as ReadValueName finds it.
qsizetype ValueDataStart(QStringView t, int line) {
    qsizetype pos = 0;
    if (t.startsWith(u'@'))
        pos = 1;
    else if (t.startsWith(u'"'))
        SkipQuoted(t, pos, line);
    else
        FailAtLine(line, QCoreApplication::translate("tamvolo::TRegFile",
                                                     "neither a key, a value nor a comment"));
    SkipSpaces(t, pos);
    if (pos >= t.size() || t[pos] != u'=')
        FailAtLine(line, QStringLiteral("\"=\" expected after the value name"));
    SkipSpaces(t, ++pos);
    return pos;
}

// The path of the key line t, trimmed; remove tells a "[-KEY]" line.
QStringView KeyLinePath(QStringView t, int line, bool& remove) {
    const qsizetype close = t.lastIndexOf(u']');
    if (close < 0 || !OnlyTrailer(t.mid(close + 1)))
        FailAtLine(line, QCoreApplication::translate("tamvolo::TRegFile",
                                                     "a key line must end with \"]\""));
    QStringView path = t.mid(1, close - 1);
    remove = path.startsWith(u'-');
    if (remove)
        path = path.mid(1);
    if (!StartsWithAscii(path, "HKEY_") || path.startsWith(u'\\') || path.endsWith(u'\\') ||
        HasEmptyLevel(path))
        FailAtLine(line, QStringLiteral("\"%1\" is not a registry key").arg(path));
    return path;
}

// Passes over the quoted text at text[pos] == '"' as ReadQuoted reads it;
TExportOutline OutlineExport(const std::vector<QStringView>& lines) {
    TExportOutline out;
    const QStringView header = lines.empty() ? QStringView() : lines[0].trimmed();
    if (header == RegHeader4) {
        out.Regedit4 = true;
        return out;
    }
    if (header != RegHeader5)
        FailAtLine(1, QCoreApplication::translate("tamvolo::TRegFile",
                                                  "the first line is not \"%1\" or \"%2\"")
                          .arg(RegHeader5, RegHeader4));
    const qsizetype count = qsizetype(lines.size());
    for (qsizetype i = 1; i < count; ++i) {
        const QStringView t = lines[std::size_t(i)].trimmed();
        if (t.isEmpty() || t.front() == u';')
            continue;
        const int lineNo = int(i) + 1;
        if (t.front() == u'[') {
            bool remove = false;
            const QStringView path = KeyLinePath(t, lineNo, remove);
            if (remove) {
                out.Removes = true;
                return out;
            }
            out.Keys.push_back({i, path});
            continue;
        }
        if (out.Keys.empty())
            FailAtLine(lineNo, QCoreApplication::translate("tamvolo::TRegFile",
                                                           "a value before the first key"));
        const QStringView data = t.mid(ValueDataStart(t, lineNo));
        if (!StartsWithAscii(data, "HEX") || !Continues(data))
            continue;
        do {
            // Named as the reader names it: the last line the data reached.
            if (++i >= count)
                FailAtLine(int(i),
                           QCoreApplication::translate(
                               "tamvolo::TRegFile", "the data continues past the end of the file"));
        } while (Continues(lines[std::size_t(i)]));
    }
    return out;
}

} // namespace tamvolo
