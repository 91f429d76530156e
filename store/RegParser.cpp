// Reading a registry export, in whole or only the keys asked for.
#include "RegParser.h"

#include "LittleEndian.h"
#include "StrToInt.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace tamvolo {

namespace {

// Only comment entries count, and only when their text is all blanks; a line holding a ';' comment
// is never blank.
bool IsBlank(const TRegEntry& e) {
    return !e.IsValue && e.Line.trimmed().isEmpty();
}

// AppendKey writes its own blank line after every key, so blank lines left at a key's end would
// otherwise pile up with each save.
void DropTrailingBlanks(std::vector<TRegEntry>& entries) {
    while (!entries.empty() && IsBlank(entries.back()))
        entries.pop_back();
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
        // An escape needs a character after the backslash; a backslash as the text's last
        // character is taken as plain, and the loop then ends without a closing quote.
        if (c == u'\\' && pos < text.size()) {
            const QChar e = text[pos++];
            if (e == u'\\' || e == u'"')
                out += e;
            else if (e == u'n')
                out += u'\n';
            else if (e == u'r')
                out += u'\r';
            else {
                // Any other escape is kept as both characters, so "\t" stays a backslash and a
                // "t".
                out += c;
                out += e;
            }
            continue;
        }
        out += c;
    }
    // Reached only when the text runs out first; an escaped quote never closes the string.
    FailAtLine(line,
               QCoreApplication::translate("tamvolo::TRegFile", "text without its closing quote"));
}

// Bytes written as two-digit hexadecimal numbers separated by commas; blanks
// around each are allowed.
QByteArray ParseHexBytes(QStringView list, int line) {
    QByteArray out;
    // Each byte takes about three characters ("hh,"), so this is only a size estimate.
    out.reserve(list.size() / 3 + 1);
    qsizetype start = 0;
    // The "<=" gives a trailing comma one more, empty piece, which then ends the loop: "01," gives
    // one byte, while "01,,02" fails at its empty middle piece, and an empty list gives empty
    // data.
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
            FailAtLine(line, QCoreApplication::translate("tamvolo::TRegFile",
                                                         "empty byte in hexadecimal data"));
        }
        // One digit is accepted as a whole byte ("f" is 0x0f); more than two digits, as in "100",
        // or any non-hex digit fails.
        if (t.size() > 2 || HexDigitValue(t[0]) < 0 || (t.size() == 2 && HexDigitValue(t[1]) < 0))
            FailAtLine(line, QStringLiteral("\"%1\" is not a hexadecimal byte").arg(t));
        out += char(t.size() == 1 ? HexDigitValue(t[0])
                                  : HexDigitValue(t[0]) * 16 + HexDigitValue(t[1]));
    }
    return out;
}

// Old exports keep expandable and multi-text data in the code page; the
// registry itself holds UTF-16LE.
QByteArray WidenAnsi(const QByteArray& data) {
    // The bytes are decoded the way DecodeExport decodes a whole file and then encoded as
    // UTF-16LE.
    QString text = DecodeExport(data);
    QByteArray out;
    QStringEncoder enc(QStringEncoder::Utf16LE);
    out = enc(text);
    return out;
}

QString QuotedData(QStringView data, int line) {
    qsizetype p = 0;
    // ReadQuoted leaves p just after the closing quote, so what follows it can be checked.
    const QString text = ReadQuoted(data, p, line);
    if (!OnlyTrailer(data.mid(p)))
        FailAtLine(line, QCoreApplication::translate("tamvolo::TRegFile",
                                                     "unexpected text after the closing quote"));
    return text;
}

QByteArray DwordData(QStringView data, int line) {
    // Skips the six characters of "dword:", which ReadData has already matched ignoring case.
    QStringView digits = data.mid(6);
    const qsizetype cut = digits.indexOf(u';');
    if (cut >= 0)
        digits.truncate(cut);
    digits = digits.trimmed();
    // At most eight digits means toUInt cannot overflow 32 bits, and the digit test rejects a
    // sign, a "0x" prefix or blanks inside the number.
    if (digits.isEmpty() || digits.size() > 8 ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return HexDigitValue(c) >= 0; }))
        FailAtLine(line,
                   QCoreApplication::translate(
                       "tamvolo::TRegFile", "dword data must be one to eight hexadecimal digits"));
    // "dword:0000001f ; x" gives the digits "0000001f" and so 31, stored in four bytes by
    // PutLittleEndian.
    const quint32 v = digits.toUInt(nullptr, 16);
    QByteArray out(4, '\0');
    PutLittleEndian(out.data(), v);
    return out;
}

// "hex:" is binary data, "hex(N):" data of type N (hexadecimal); p starts
// after "hex" and ends at the ':'.
quint32 HexType(QStringView data, qsizetype& p, int line) {
    // Without "(", p stays on the ':' after "hex".
    if (p >= data.size() || data[p] != u'(')
        return REG_BINARY;
    const qsizetype close = data.indexOf(u')', p);
    bool ok = false;
    const QStringView num = close < 0 ? QStringView() : data.mid(p + 1, close - p - 1);
    // "hex(7):" gives num "7" and type 7; an empty number, a missing ")", non-hex digits or more
    // than eight digits leave ok false, and the line fails.
    const quint32 type = close < 0 || num.size() > 8 ? 0 : num.toUInt(&ok, 16);
    if (!ok)
        FailAtLine(line,
                   QCoreApplication::translate("tamvolo::TRegFile", "unknown value type \"%1\"")
                       .arg(data.left(p + 1)));
    // p now points at the ':' that ReadHex requires next.
    p = close + 1;
    return type;
}

} // namespace

TRegDocument TRegParser::Run() {
    // An empty or all-blank input gives a document without a prologue, so Serialize writes its own
    // header for it.
    if (AllBlank(Lines))
        return std::move(Doc);
    ReadHeader();
    // Index is a member, so JoinContinuedLines can move it past continuation lines, and this loop
    // does not read them again.
    for (Index = 1; Index < qsizetype(Lines.size()); ++Index)
        ReadLine();
    // Deleted keys and values are only marked while reading; Finish takes them out.
    Finish();
    return std::move(Doc);
}

void TRegParser::ReadHeader() {
    const QStringView header = Lines[0].trimmed();
    if (header == RegHeader4)
        Doc.Regedit4 = true;
    else if (header != RegHeader5)
        FailAtLine(1, QCoreApplication::translate("tamvolo::TRegFile",
                                                  "the first line is not \"%1\" or \"%2\"")
                          .arg(RegHeader5, RegHeader4));
    // The header is kept as read, untrimmed, as the prologue's first line; Serialize skips it for
    // a REGEDIT4 file and writes the 5.00 header instead.
    Doc.Prologue.push_back(Lines[0].toString());
}

void TRegParser::ReadLine() {
    const QStringView line = Lines[std::size_t(Index)];
    // The untrimmed line is passed on as well, since it is what keeps a line's source.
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
    // Comment and blank lines after a key belong to that key; while no key is current and none is
    // being skipped they join the prologue; after a "[-KEY]" line they are dropped.
    if (Current >= 0)
        Doc.KeyList[std::size_t(Current)].Entries.push_back({false, {}, line.toString()});
    else if (!Skipping)
        Doc.Prologue.push_back(line.toString());
}

void TRegParser::ReadKey(QStringView line, QStringView t) {
    bool remove = false;
    const QStringView path = KeyLinePath(t, LineNo(), remove);
    const QString folded = TRegDocument::FoldName(path);
    if (remove) {
        RemoveKeys(folded);
        return;
    }
    Skipping = false;
    // A key written again, in any letter case, is not added twice: its later values join the first
    // one, whose spelling and line stay.
    const auto [it, added] = Doc.KeyIndex.try_emplace(folded, Doc.KeyList.size());
    if (added) {
        Doc.KeyList.push_back({path.toString(), KeepLines ? line.toString() : QString(), {}});
        // RemovedKeys and RemovedValues are indexed like KeyList and grow with it.
        RemovedKeys.push_back(false);
        RemovedValues.emplace_back();
    }
    Current = int(it->second);
}

// "[-KEY]" deletes the key with everything below it.
void TRegParser::RemoveKeys(const QString& folded) {
    std::vector<QString> gone;
    // Names are gathered first and erased afterwards, because erasing from KeyIndex inside
    // ForEachWithin would break its walk over the map.
    Doc.ForEachWithin(folded, [&](const auto& entry) {
        // KeyList entries stay in place until Finish, so the indexes held elsewhere remain valid;
        // a key added again later gets a fresh entry at the end.
        RemovedKeys[entry.second] = true;
        gone.push_back(entry.first);
    });
    for (const QString& k : gone)
        Doc.KeyIndex.erase(k);
    Current = -1;
    // Values after this line are still parsed but stored nowhere until the next key line.
    Skipping = true;
}

void TRegParser::ReadValue(QStringView line, QStringView t) {
    if (Current < 0 && !Skipping)
        FailAtLine(LineNo(), QCoreApplication::translate("tamvolo::TRegFile",
                                                         "a value before the first key"));
    qsizetype pos = 0;
    TRegValue value;
    value.Name = ReadValueName(t, pos);
    // The value's source begins with its own untrimmed line; ReadHex appends any continuation
    // lines.
    QString source = KeepLines ? line.toString() : QString();
    const bool deleted = ReadData(t.mid(pos), value, source);
    // The data of a value in a deleted key is still read, so that its
    // continuation lines are passed over and its errors reported.
    if (!Skipping)
        Store(std::move(value), deleted, std::move(source));
}

// The name before the "="; pos ends where the data after it starts.
QString TRegParser::ReadValueName(QStringView t, qsizetype& pos) const {
    // ValueDataStart has already passed over the name and the "="; the name itself is then read
    // again from the start with its escapes decoded, and "@" gives the empty name.
    pos = ValueDataStart(t, LineNo());
    if (!t.startsWith(u'"'))
        return QString();
    qsizetype quoted = 0;
    return ReadQuoted(t, quoted, LineNo());
}

// True when the data deletes the value ("Name"=-).
bool TRegParser::ReadData(QStringView data, TRegValue& value, QString& source) {
    // Quoted text is tested first; then "-" alone deletes the value, and only then are "dword:"
    // and "hex" matched ignoring case.
    if (data.startsWith(u'"')) {
        value.Type = REG_SZ;
        // Quoted data is always REG_SZ, stored as UTF-16LE with its terminating zero.
        value.Data = TRegDocument::TextData(QuotedData(data, LineNo()));
    } else if (data.trimmed() == u"-") {
        // A deletion sets neither the type nor the data.
        return true;
    } else if (data.startsWith(QStringLiteral("dword:"), Qt::CaseInsensitive)) {
        value.Type = REG_DWORD;
        value.Data = DwordData(data, LineNo());
    } else if (data.startsWith(QStringLiteral("hex"), Qt::CaseInsensitive)) {
        ReadHex(data, value, source);
    } else {
        FailAtLine(LineNo(), QCoreApplication::translate("tamvolo::TRegFile",
                                                         "unrecognised value data \"%1\"")
                                 .arg(data.left(20)));
    }
    return false;
}

void TRegParser::ReadHex(QStringView data, TRegValue& value, QString& source) {
    // Errors in the bytes name the value's first line, also when the data
    // continued over several.
    const int lineNo = LineNo();
    // Skips the three characters of "hex".
    qsizetype p = 3;
    value.Type = HexType(data, p, lineNo);
    if (p >= data.size() || data[p] != u':')
        FailAtLine(lineNo, QStringLiteral("\":\" expected after the value type"));
    value.Data = ParseHexBytes(JoinContinuedLines(data.mid(p + 1), source), lineNo);
    // Only these two types are widened from the code page; binary and other data keeps its bytes
    // as written.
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
        // "01,02,\" followed by the line "  03" joins to "01,02,  03"; ParseHexBytes trims around
        // each byte, so the kept blanks do no harm.
        if (!list.endsWith(u'\\')) {
            joined += list;
            return joined;
        }
        joined += list.chopped(1);
        // A backslash at the end of the file's last line leaves nothing to continue with.
        if (Index + 1 >= qsizetype(Lines.size()))
            FailAtLine(LineNo(),
                       QCoreApplication::translate("tamvolo::TRegFile",
                                                   "the data continues past the end of the file"));
        ++Index;
        if (KeepLines) {
            // Continuation lines join the source untrimmed with CRLF, so an unchanged value is
            // written back exactly as read.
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
    // Keys with fewer than sixteen entries (comments included) and no index yet are searched one
    // entry at a time; values marked deleted count as gone although they are still present.
    if (big == BigKeys.end() && entries.size() < FewValues) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].IsValue && TRegDocument::SameName(entries[i].Value.Name, name) &&
                std::find(removed.begin(), removed.end(), i) == removed.end())
                return i;
        return std::nullopt;
    }
    if (big == BigKeys.end()) {
        QHash<QString, std::size_t>& index = BigKeys[std::size_t(Current)];
        // The index, built once a key grows large, maps folded names to live entries; deleted
        // values are left out, so a name given again after "=-" is appended as a new value.
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].IsValue && std::find(removed.begin(), removed.end(), i) == removed.end())
                index.insert(TRegDocument::FoldName(entries[i].Value.Name), i);
        // The index now exists, so this call takes the lookup below.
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
        // Deleting a value the key does not hold changes nothing.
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
        // A name repeated in a key, say "A"="1" and later "a"="2", replaces the data in place
        // under the first spelling; the source is cleared because no single line now holds the
        // value.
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
        // Each index appears at most once, since FindStored skips deleted entries; erasing from
        // the highest index down keeps the lower ones valid.
        std::sort(removed.begin(), removed.end());
        for (auto r = removed.rbegin(); r != removed.rend(); ++r)
            entries.erase(entries.begin() + std::ptrdiff_t(*r));
        DropTrailingBlanks(entries);
    }
    // Surviving keys move down in their order, so a re-added key stays after the keys read before
    // it.
    std::size_t kept = 0;
    for (std::size_t k = 0; k < Doc.KeyList.size(); ++k) {
        if (RemovedKeys[k])
            continue;
        if (kept != k)
            Doc.KeyList[kept] = std::move(Doc.KeyList[k]);
        ++kept;
    }
    Doc.KeyList.resize(kept);
    // Places in KeyList changed, and the entries of deleted keys were erased, so the index is
    // built again from the keys that remain.
    Doc.RebuildIndex();
    // Trailing blank lines go, since Serialize writes a blank line after the prologue, but the
    // header line always stays.
    while (Doc.Prologue.size() > 1 && Doc.Prologue.back().trimmed().isEmpty())
        Doc.Prologue.removeLast();
}

TRegDocument TRegParser::RunBlocks(const std::vector<TLineRange>& blocks) {
    // Only the given line ranges are read, in the given order; ReadHeader is not called, but
    // Finish settles deletions and repeats as in Run.
    for (const TLineRange& block : blocks)
        for (Index = block.Begin; Index < block.End; ++Index)
            ReadLine();
    Finish();
    return std::move(Doc);
}

TRegDocument TRegDocument::Parse(const QByteArray& bytes, bool keepLines) {
    const QString text = DecodeExport(bytes);
    // The lines are views into text, which outlives the parser here; the document keeps its own
    // copies of what it needs.
    const std::vector<QStringView> lines = SplitLines(text);
    return TRegParser(lines, keepLines).Run();
}

} // namespace tamvolo
