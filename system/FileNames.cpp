#include "FileNames.h"

#include "AsciiCase.h"

#include <QLocale>
#include <algorithm>

namespace tamvolo {
namespace {

// The character of len bytes at name[i] is a control character (C0, DEL or
// C1) or a line or paragraph separator: shown as it is, it would break a line
// or vanish from view.
bool IsControlAt(std::string_view name, std::size_t i, int len) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(name[i + k]); };
    switch (len) {
    case 1:
        return b(0) < 0x20 || b(0) == 0x7F;
    case 2:
        return b(0) == 0xC2 && b(1) <= 0x9F;
    case 3:
        return b(0) == 0xE2 && b(1) == 0x80 && (b(2) == 0xA8 || b(2) == 0xA9);
    default:
        return false;
    }
}

// Printable ASCII only: shown as it is, without a look at each character.
bool IsPlainAscii(std::string_view s) {
    for (unsigned char c : s) {
        if (c >= 0x7F || c < 0x20)
            return false;
    }
    return true;
}

template <typename AsciiMap, typename TextMap>
std::string MapCase(const std::string& name, AsciiMap ascii, TextMap text) {
    std::string out;
    out.reserve(name.size());
    std::size_t i = 0;
    while (i < name.size()) {
        const int len = Utf8SequenceLength(name, i);
        if (len == 1) {
            out.push_back(ascii(name[i]));
            ++i;
        } else if (len == 0) {
            out.push_back(name[i]); // not UTF-8: kept exactly
            ++i;
        } else {
            // A run of valid multi-byte characters goes to the locale mapping as one.
            std::size_t end = i;
            for (int l; end < name.size() && (l = Utf8SequenceLength(name, end)) > 1; end += l) {
            }
            const QString mapped = text(QString::fromUtf8(name.data() + i, qsizetype(end - i)));
            out += mapped.toUtf8().toStdString();
            i = end;
        }
    }
    return out;
}

} // namespace

int Utf8SequenceLength(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80)
        return 1;
    int len;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF)
        len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0)
            lo = 0xA0;
        if (c == 0xED)
            hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0)
            lo = 0x90;
        if (c == 0xF4)
            hi = 0x8F;
    } else
        return 0;
    if (i + len > s.size())
        return 0;
    if (b(i + 1) < lo || b(i + 1) > hi)
        return 0;
    for (int k = 2; k < len; ++k) {
        if (b(i + k) < 0x80 || b(i + k) > 0xBF)
            return 0;
    }
    return len;
}

std::string AnsiLowerCaseFileName(const std::string& name) {
    const QLocale locale = QLocale::system();
    return MapCase(
        name, [](char c) { return AsciiLower(c); },
        [&](const QString& s) { return locale.toLower(s); });
}

std::string AnsiUpperCaseFileName(const std::string& name) {
    const QLocale locale = QLocale::system();
    return MapCase(
        name, [](char c) { return AsciiUpper(c); },
        [&](const QString& s) { return locale.toUpper(s); });
}

bool IsValidUtf8(std::string_view name) {
    for (std::size_t i = 0; i < name.size();) {
        const int len = Utf8SequenceLength(name, i);
        if (len == 0)
            return false;
        i += std::size_t(len);
    }
    return true;
}

QString DisplayFileName(std::string_view name) {
    if (IsPlainAscii(name))
        return QString::fromLatin1(name.data(), qsizetype(name.size()));
    QString out;
    out.reserve(qsizetype(name.size()));
    std::size_t i = 0;
    while (i < name.size()) {
        const int len = Utf8SequenceLength(name, i);
        if (len == 0 || IsControlAt(name, i, len)) {
            // Byte by byte, as a byte that is no text at all.
            const int bytes = std::max(len, 1);
            for (int k = 0; k < bytes; ++k, ++i)
                out += QStringLiteral("\\x%1").arg(static_cast<unsigned char>(name[i]), 2, 16,
                                                   QLatin1Char('0'));
        } else {
            out += QString::fromUtf8(name.data() + i, len);
            i += std::size_t(len);
        }
    }
    return out;
}

} // namespace tamvolo
