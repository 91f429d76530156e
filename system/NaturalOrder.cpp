#include "NaturalOrder.h"

#include <algorithm>

namespace tamvolo {
namespace {

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// A run of digits as the key holds it: '0', which orders a digit against any
// other character as the run's first digit would, then the number of
// significant digits in two bytes, high first (more digits is the larger
// number), then those digits. A run of zeros keeps one.
void AppendDigitRun(const QString& text, qsizetype& i, std::string& key) {
    while (i + 1 < text.size() && text[i] == u'0' && IsDigit(text[i + 1]))
        ++i;
    qsizetype end = i;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
    const std::size_t length = std::size_t(std::min<qsizetype>(end - i, 0xFFFF));
    key += '0';
    key += char(length >> 8);
    key += char(length & 0xFF);
    for (qsizetype k = i; k < end; ++k)
        key += char(text[k].unicode());
    i = end;
}

} // namespace

std::string NaturalSortKey(const QString& text) {
    std::string key;
    key.reserve(std::size_t(text.size()) + 8);
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype start = i;
        while (i < text.size() && !IsDigit(text[i]))
            ++i;
        // UTF-8 keeps the order of code points in its bytes, and none of a
        // character other than a digit is a digit's byte.
        if (i > start)
            key += QStringView(text).mid(start, i - start).toUtf8().toStdString();
        if (i < text.size())
            AppendDigitRun(text, i, key);
    }
    return key;
}

int NaturalCompare(const QString& a, const QString& b) {
    return NaturalSortKey(a).compare(NaturalSortKey(b));
}

} // namespace tamvolo
