#include "NaturalOrder.h"

namespace tamvolo {
namespace {

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The digit run starting at i: its end, and its start past leading zeros.
struct TRun {
    qsizetype Significant;
    qsizetype End;
};

TRun DigitRun(const QString& s, qsizetype i) {
    while (i + 1 < s.size() && s[i] == u'0' && IsDigit(s[i + 1]))
        ++i;
    qsizetype end = i;
    while (end < s.size() && IsDigit(s[end]))
        ++end;
    return {i, end};
}

} // namespace

int NaturalCompare(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const TRun x = DigitRun(a, i), y = DigitRun(b, j);
            // More significant digits is the larger number; as many, the
            // first differing digit decides.
            const qsizetype lengthX = x.End - x.Significant, lengthY = y.End - y.Significant;
            if (lengthX != lengthY)
                return lengthX < lengthY ? -1 : 1;
            for (qsizetype k = 0; k < lengthX; ++k) {
                if (a[x.Significant + k] != b[y.Significant + k])
                    return a[x.Significant + k] < b[y.Significant + k] ? -1 : 1;
            }
            i = x.End;
            j = y.End;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

} // namespace tamvolo
