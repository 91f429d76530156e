// Writing a document back as a version 5.00 export.
#include "RegFile.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace tamvolo {

namespace {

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

} // namespace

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
    out += type;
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
    if (lines.isEmpty() || Regedit4) {
        if (!lines.isEmpty())
            lines.removeFirst();
        lines.prepend(RegHeader5);
    }
    lines.push_back(QString());
    for (const TRegKey& k : KeyList) {
        lines.push_back(k.Source.isEmpty() ? QStringLiteral("[%1]").arg(k.Path) : k.Source);
        for (const TRegEntry& e : k.Entries) {
            if (!e.IsValue)
                lines.push_back(e.Line);
            else
                lines.push_back(e.Value.Source.isEmpty() ? FormatValue(e.Value) : e.Value.Source);
        }
        lines.push_back(QString());
    }
    QString text = lines.join(QStringLiteral("\r\n"));
    text += QStringLiteral("\r\n");
    QStringEncoder enc(QStringEncoder::Utf16LE);
    QByteArray out("\xFF\xFE", 2);
    out += enc(text);
    return out;
}

} // namespace tamvolo
