// Writing a document back as a version 5.00 export.
#include "RegFile.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace tamvolo {

namespace {

// The reader's escapes, and only those: a line break inside a quoted name
// would end its line, and nothing else needs one.
void AppendEscaped(QString& out, const QString& s) {
    for (QChar c : s) {
        if (c == u'\\' || c == u'"') {
            out += u'\\';
            out += c;
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else if (c == u'\r') {
            out += QStringLiteral("\\r");
        } else {
            out += c;
        }
    }
}

// The text of REG_SZ data when a quoted string gives back exactly the same
// bytes; otherwise the data is written as bytes.
bool QuotableText(const QByteArray& data, QString& text) {
    if (data.size() % 2 != 0 || !data.endsWith(QByteArray(2, '\0')))
        return false;
    QStringDecoder dec(QStringDecoder::Utf16LE);
    text = dec(data.left(data.size() - 2));
    if (dec.hasError() || text.contains(QChar(0)) || text.contains(u'\n') || text.contains(u'\r'))
        return false;
    return TRegDocument::TextData(text) == data;
}

void AppendHexByte(QString& out, quint8 b) {
    static constexpr char16_t Digits[] = u"0123456789abcdef";
    out += QChar(Digits[b >> 4]);
    out += QChar(Digits[b & 15]);
}

} // namespace

QString TRegDocument::FormatValue(const TRegValue& v) {
    QString out;
    if (v.Name.isEmpty()) {
        out = QStringLiteral("@=");
    } else {
        out.reserve(v.Name.size() + 3);
        out += u'"';
        AppendEscaped(out, v.Name);
        out += QStringLiteral("\"=");
    }
    QString text;
    if (v.Type == REG_SZ && QuotableText(v.Data, text)) {
        out += u'"';
        AppendEscaped(out, text);
        out += u'"';
        return out;
    }
    if (v.Type == REG_DWORD && v.Data.size() == 4) {
        quint32 d = 0;
        for (int b = 0; b < 4; ++b)
            d |= quint32(quint8(v.Data[b])) << (8 * b);
        return out + QStringLiteral("dword:%1").arg(d, 8, 16, QChar(u'0'));
    }
    // Wrapped like regedit: a backslash once a line reaches 77 columns, the
    // next one indented by two blanks.
    out += v.Type == REG_BINARY ? QStringLiteral("hex:")
                                : QStringLiteral("hex(%1):").arg(v.Type, 0, 16);
    out.reserve(out.size() + v.Data.size() * 4);
    qsizetype column = out.size();
    for (qsizetype i = 0; i < v.Data.size(); ++i) {
        AppendHexByte(out, quint8(v.Data[i]));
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

namespace {

const QString Crlf = QStringLiteral("\r\n");

void AppendLine(QString& text, const QString& line) {
    text += line;
    text += Crlf;
}

void AppendKey(QString& text, const TRegKey& k) {
    AppendLine(text, k.Source.isEmpty() ? QStringLiteral("[%1]").arg(k.Path) : k.Source);
    for (const TRegEntry& e : k.Entries) {
        if (!e.IsValue)
            AppendLine(text, e.Line);
        else
            AppendLine(text, e.Value.Source.isEmpty() ? TRegDocument::FormatValue(e.Value)
                                                      : e.Value.Source);
    }
    text += Crlf;
}

} // namespace

QString TRegDocument::FormatKey(const TRegKey& key) {
    QString text;
    AppendKey(text, key);
    return text;
}

QByteArray TRegDocument::Serialize() const {
    QString text;
    const bool ownHeader = Prologue.isEmpty() || Regedit4;
    if (ownHeader)
        AppendLine(text, RegHeader5);
    for (qsizetype i = ownHeader && !Prologue.isEmpty() ? 1 : 0; i < Prologue.size(); ++i)
        AppendLine(text, Prologue[i]);
    text += Crlf;
    for (const TRegKey& k : KeyList)
        AppendKey(text, k);
    QStringEncoder enc(QStringEncoder::Utf16LE);
    QByteArray out("\xFF\xFE", 2);
    out += enc(text);
    return out;
}

} // namespace tamvolo
