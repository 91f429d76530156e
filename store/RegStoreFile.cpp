#include "RegStoreFile.h"

#include "RegParser.h"

#include <QStringEncoder>
#include <QSysInfo>

namespace tamvolo {

namespace {

// Whether the key path is the store's key or one below it, names compared
// ignoring letter case. Letter case never changes a name's length, so
// only a path with a level break where the store's path ends can match.
bool IsWithin(QStringView path, QStringView store) {
    if (path.size() < store.size() || (path.size() > store.size() && path[store.size()] != u'\\'))
        return false;
    // Most paths differ from the store's in an ASCII letter early on, which
    // needs no case folding to see.
    for (qsizetype i = 0; i < store.size(); ++i) {
        const char16_t a = path[i].unicode(), b = store[i].unicode();
        if (a == b)
            continue;
        if (a >= 128 || b >= 128)
            break;
        if ((a | 0x20) != (b | 0x20) || (a | 0x20) < u'a' || (a | 0x20) > u'z')
            return false;
    }
    return TRegDocument::SameName(path.left(store.size()), store);
}

void AppendUtf16(QByteArray& out, QStringView text) {
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    } else {
        QStringEncoder enc(QStringEncoder::Utf16LE);
        out += QByteArray(enc(text));
    }
}

// Lines kept as read; the last line of a file may lack its line end, which
// it needs once something follows it.
void AppendLines(QByteArray& out, QStringView lines, bool more) {
    AppendUtf16(out, lines);
    if (more && !lines.isEmpty() && !lines.endsWith(u'\n'))
        AppendUtf16(out, u"\r\n");
}

QStringView WithoutLineEnds(QStringView lines) {
    while (lines.endsWith(u'\n') || lines.endsWith(u'\r'))
        lines.chop(1);
    return lines;
}

} // namespace

TRegStoreFile TRegStoreFile::Parse(const QByteArray& bytes, const QStringList& storeLevels,
                                   bool keepLines) {
    TRegStoreFile file;
    file.StoreLevels = storeLevels;
    file.Text = DecodeExport(bytes);
    const std::vector<QStringView> lines = SplitLines(file.Text);
    if (storeLevels.isEmpty() || AllBlank(lines) || !file.ReadOwnKeys(lines, keepLines)) {
        file.Parts.clear();
        file.OwnSource.clear();
        file.Doc = TRegParser(lines, keepLines).Run();
        file.Whole = true;
    }
    return file;
}

// False when the file must be read whole.
bool TRegStoreFile::ReadOwnKeys(const std::vector<QStringView>& lines, bool keepLines) {
    const TExportOutline outline = OutlineExport(lines);
    if (outline.Regedit4 || outline.Removes)
        return false;
    const QString storePath = StoreLevels.join(u'\\');
    // Where key k's line begins in Text; past the last key, Text's end.
    const auto offsetOf = [&](std::size_t k) {
        return k < outline.Keys.size()
                   ? qsizetype(lines[std::size_t(outline.Keys[k].FirstLine)].data() -
                               Text.constData())
                   : Text.size();
    };
    Parts.push_back({false, {0, offsetOf(0)}, 0});
    std::vector<TLineRange> ownBlocks;
    for (std::size_t k = 0; k < outline.Keys.size(); ++k) {
        const TSpan span{offsetOf(k), offsetOf(k + 1)};
        if (!IsWithin(outline.Keys[k].Path, storePath)) {
            Parts.push_back({false, span, 0});
            continue;
        }
        const qsizetype end =
            k + 1 < outline.Keys.size() ? outline.Keys[k + 1].FirstLine : qsizetype(lines.size());
        ownBlocks.push_back({outline.Keys[k].FirstLine, end});
        OwnSource.push_back(span);
        if (!Parts.back().Own)
            Parts.push_back({true, {}, 0});
        ++Parts.back().Keys;
    }
    Doc = TRegParser(lines, keepLines).RunBlocks(ownBlocks);
    // A key of the program's written twice is read whole, so that its two
    // blocks become one.
    if (Doc.Keys().size() != ownBlocks.size())
        return false;
    Whole = false;
    return true;
}

int TRegStoreFile::CreateKey(const QStringList& levels) {
    if (Whole)
        return Doc.CreateKey(levels);
    const int found = Doc.FindKey(levels);
    if (found >= 0)
        return found;
    if (Doc.Keys().empty())
        return CreateFirstOwnKey(levels);
    // The program's keys are each other's nearest relatives, so the new key
    // goes among them, after the one before it in Doc.
    const int key = Doc.CreateKey(levels);
    RunHolding(std::size_t(std::max(key - 1, 0))).Keys++;
    OwnSource.insert(OwnSource.begin() + key, TSpan{});
    return key;
}

TRegStoreFile::TPart& TRegStoreFile::RunHolding(std::size_t ownKey) {
    std::size_t seen = 0;
    for (TPart& part : Parts) {
        if (!part.Own)
            continue;
        seen += std::size_t(part.Keys);
        if (ownKey < seen)
            return part;
    }
    return Parts.back();
}

// Without a key of the program's yet, the new one goes after the last other
// key that shares the most leading levels with it, and those levels are
// spelled as the first such key spells them.
int TRegStoreFile::CreateFirstOwnKey(const QStringList& levels) {
    qsizetype best = 0;
    std::size_t first = 0, last = 0;
    for (std::size_t p = 0; p < Parts.size(); ++p) {
        if (p == 0) // the lines before the first key
            continue;
        const QStringList path = KeyLevels(Parts[p]);
        qsizetype shared = 0;
        while (shared < path.size() && shared < levels.size() - 1 &&
               TRegDocument::SameName(path[shared], levels[shared]))
            ++shared;
        if (shared > best) {
            best = shared;
            first = p;
        }
        if (shared == best && best > 0)
            last = p;
    }
    QStringList spelled = levels;
    std::size_t insertAt = Parts.size();
    if (best > 0) {
        const QStringList path = KeyLevels(Parts[first]);
        for (qsizetype i = 0; i < best; ++i)
            spelled[i] = path[i];
        insertAt = last + 1;
    }
    const int key = Doc.CreateKey(spelled);
    Parts.insert(Parts.begin() + std::ptrdiff_t(insertAt), TPart{true, {}, 1});
    OwnSource.insert(OwnSource.begin() + key, TSpan{});
    return key;
}

// The levels of another program's key, from its key line.
QStringList TRegStoreFile::KeyLevels(const TPart& part) const {
    QStringView line = View(part.Span);
    const qsizetype end = line.indexOf(u'\n');
    line = line.left(end < 0 ? line.size() : end).trimmed();
    return line.mid(1, line.lastIndexOf(u']') - 1).toString().split(u'\\');
}

void TRegStoreFile::SetValue(int key, const QString& name, quint32 type, const QByteArray& data) {
    Doc.SetValue(key, name, type, data);
    if (!Whole)
        OwnSource[std::size_t(key)] = TSpan{};
}

QByteArray TRegStoreFile::Serialize() const {
    if (Whole)
        return Doc.Serialize();
    QByteArray out;
    out.reserve(2 + 2 * Text.size() + 4096);
    out.append("\xFF\xFE", 2);
    std::size_t own = 0;
    for (std::size_t p = 0; p < Parts.size(); ++p) {
        const TPart& part = Parts[p];
        const bool lastPart = p + 1 == Parts.size();
        if (!part.Own) {
            AppendLines(out, View(part.Span), !lastPart);
            continue;
        }
        for (int k = 0; k < part.Keys; ++k, ++own) {
            if (OwnSource[own].Known())
                AppendLines(out, View(OwnSource[own]), !lastPart || k + 1 < part.Keys);
            else
                AppendUtf16(out, TRegDocument::FormatKey(Doc.Keys()[own]));
        }
    }
    return out;
}

bool TRegStoreFile::ReadsBackAs(const QByteArray& bytes) const {
    if (Whole)
        return TRegDocument::SameContent(Doc, TRegDocument::Parse(bytes, false));
    const TRegStoreFile back = Parse(bytes, StoreLevels, false);
    return !back.Whole && TRegDocument::SameContent(Doc, back.Doc) && SameOtherKeys(*this, back);
}

// The lines before the first key and every other program's key, in the
// same places among the program's keys.
bool TRegStoreFile::SameOtherKeys(const TRegStoreFile& a, const TRegStoreFile& b) {
    if (a.Parts.size() != b.Parts.size())
        return false;
    for (std::size_t p = 0; p < a.Parts.size(); ++p) {
        const TPart& pa = a.Parts[p];
        const TPart& pb = b.Parts[p];
        if (pa.Own != pb.Own || pa.Keys != pb.Keys ||
            (!pa.Own && WithoutLineEnds(a.View(pa.Span)) != WithoutLineEnds(b.View(pb.Span))))
            return false;
    }
    return true;
}

} // namespace tamvolo
