#pragma once

// The store's file as one program sees it. The keys at or below the
// program's own key are read into a document; every other key is kept as
// the text it was read as, never taken apart into values, and written back
// as it was. A file in another shape than the one every save writes (an old
// REGEDIT4 export, "[-KEY]" lines, a key of the program's written twice) is
// read whole instead, and written back in that shape.

#include "RegFile.h"

#include <vector>

namespace tamvolo {

class TRegStoreFile {
public:
    // A file without keys.
    TRegStoreFile() = default;
    // storeLevels: the program's key from the root, e.g.
    // {"HKEY_CURRENT_USER", "opt", "tamvolo.ini"}. Throws TRegParseError for
    // a line of the program's keys that cannot be read, or one that leaves
    // unclear where another key or value begins. Without keepLines the
    // program's keys are read as TRegDocument::Parse reads them without it.
    static TRegStoreFile Parse(const QByteArray& bytes, const QStringList& storeLevels,
                               bool keepLines = true);

    // The keys the program reads and writes: its own, or every key of a
    // file read whole. Keys are changed through the two calls below.
    const TRegDocument& Document() const { return Doc; }
    // As TRegDocument::CreateKey, over every key of the file.
    int CreateKey(const QStringList& levels);
    void SetValue(int key, const QString& name, quint32 type, const QByteArray& data);

    // A version 5.00 export: the lines before the first key and the other
    // programs' keys as they were read, the program's own keys as they were
    // read unless they changed.
    QByteArray Serialize() const;
    // Whether bytes, read back, give every other key as it is here and the
    // program's keys with the same values. Costs what reading them does.
    bool ReadsBackAs(const QByteArray& bytes) const;

private:
    // A stretch of Text.
    struct TSpan {
        qsizetype Begin = -1;
        qsizetype End = -1;
        bool Known() const { return Begin >= 0; }
    };
    // The file in order: the lines before the first key, another program's
    // key, or a run of keys of the program's in Doc.
    struct TPart {
        bool Own = false;
        TSpan Span;   // not Own: where its lines are
        int Keys = 0; // Own: how many of Doc's keys follow each other here
    };

    bool ReadOwnKeys(const std::vector<QStringView>& lines, bool keepLines);
    int CreateFirstOwnKey(const QStringList& levels);
    TPart& RunHolding(std::size_t ownKey);
    QStringView View(TSpan span) const {
        return QStringView(Text).mid(span.Begin, span.End - span.Begin);
    }
    QStringList KeyLevels(const TPart& part) const;
    static bool SameOtherKeys(const TRegStoreFile& a, const TRegStoreFile& b);

    QString Text; // the file's, decoded once
    QStringList StoreLevels;
    bool Whole = true; // Doc holds every key; Parts are not used
    TRegDocument Doc;
    std::vector<TPart> Parts;
    // Where each key of Doc was read, while it is unchanged.
    std::vector<TSpan> OwnSource;
};

} // namespace tamvolo
