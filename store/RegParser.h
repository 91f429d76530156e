#pragma once

// Reading a registry export: decoding its text, outlining where its keys
// begin, and reading keys and values into a document.

#include "RegFile.h"

#include <QHash>
#include <QStringView>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tamvolo {

inline const QString RegHeader4 = QStringLiteral("REGEDIT4");

// The export's text from UTF-16 (either byte order, with or without BOM),
// UTF-8 (with or without BOM) or, failing that, a Windows code page.
QString DecodeExport(const QByteArray& bytes);
// The lines of the text without their CR, as views into it; a line end at
// the very end does not start another line.
std::vector<QStringView> SplitLines(const QString& text);
bool AllBlank(const std::vector<QStringView>& lines);

// What the outline and the reader both know of a line. Failures throw
// TRegParseError with the line's number.
[[noreturn]] void FailAtLine(int line, const QString& reason);
// Whether text after a value's data or a key's "]" is only blanks or a comment.
bool OnlyTrailer(QStringView rest);
// The path of the key line t, trimmed; remove tells a "[-KEY]" line.
QStringView KeyLinePath(QStringView t, int line, bool& remove);
// Where the data of the value line t, trimmed, begins after its name and "=".
qsizetype ValueDataStart(QStringView t, int line);

struct TKeyOutline {
    qsizetype FirstLine; // the key's own line
    QStringView Path;
};

// Where each key of a version 5.00 export begins. Only as much of each line
// is read as it takes to tell keys, values, the continuation lines of long
// data and comments apart: the data itself is not read.
struct TExportOutline {
    bool Regedit4 = false; // an old export: nothing after its header is outlined
    bool Removes = false;  // a "[-KEY]" line: the outline stops there
    std::vector<TKeyOutline> Keys;
};
// Throws TRegParseError for a line that is none of those, with the message
// and line number TRegParser gives for it.
TExportOutline OutlineExport(const std::vector<QStringView>& lines);

// Lines [Begin, End) of an export.
struct TLineRange {
    qsizetype Begin;
    qsizetype End;
};

// Reads an export into a document one line at a time, with one step for
// each kind of line and of value data. Keys and values are found through
// indexes, so reading takes time in proportion to the file's size.
class TRegParser {
public:
    // lines: the export's, from SplitLines; they must outlive the parser.
    TRegParser(const std::vector<QStringView>& lines, bool keepLines)
        : KeepLines(keepLines), Lines(lines) {}
    // The whole export, header and all.
    TRegDocument Run();
    // Only the given blocks of a version 5.00 export, each starting at a key
    // line; the header and the other lines are left out.
    TRegDocument RunBlocks(const std::vector<TLineRange>& blocks);

private:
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
    const std::vector<QStringView>& Lines;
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

} // namespace tamvolo
