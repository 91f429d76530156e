#pragma once

// Registry documents made at random from the characters an export must take
// care of, for tests that read and write many of them.

#include "RegFile.h"

#include <random>

namespace tamvolo::test {

// Names and texts drawn from characters that need care in an export:
// quotes, backslashes, line breaks, other control characters, brackets,
// non-ASCII letters, a character outside the BMP, the replacement character.
class TNameMaker {
public:
    explicit TNameMaker(unsigned seed) : Random(seed) {}
    QString Make(int maxLength, bool forKey) {
        static const QString Pool = QString::fromUtf8("aZ09 _-.;=@[]\\\"\n\r\t\x01\x1f\x7f"
                                                      "é✓ßÄ\u2028\uFFFD😀") +
                                    QChar(0);
        QString out;
        const int length = Pick(forKey ? 1 : 0, maxLength);
        while (out.size() < length) {
            const qsizetype i = Pick(0, int(Pool.size()) - 1);
            QString c = Pool.mid(i, Pool[i].isHighSurrogate() ? 2 : 1);
            if (c[0].isLowSurrogate())
                continue;
            // A key's level cannot hold its separator or break its line.
            if (forKey && (c == "\\" || c == "\n" || c == "\r"))
                continue;
            out += c;
        }
        return out;
    }
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(Random); }
    QByteArray Bytes(int maxLength) {
        QByteArray out(Pick(0, maxLength), '\0');
        for (char& c : out)
            c = char(Pick(0, 255));
        return out;
    }

private:
    std::mt19937 Random;
};

// Six keys one to three levels below HKEY_CURRENT_USER, each with up to six
// values of every kind, some with data no text could hold.
inline TRegDocument MakeDocument(TNameMaker& make) {
    TRegDocument doc;
    for (int k = 0; k < 6; ++k) {
        QStringList levels{"HKEY_CURRENT_USER"};
        for (int depth = make.Pick(1, 3); depth > 0; --depth)
            levels << make.Make(6, true);
        const int key = doc.CreateKey(levels);
        for (int v = make.Pick(0, 6); v > 0; --v) {
            const QString name = make.Make(8, false);
            switch (make.Pick(0, 5)) {
            case 0:
                doc.SetValue(key, name, REG_SZ, TRegDocument::TextData(make.Make(20, false)));
                break;
            case 1: // not always whole UTF-16 text
                doc.SetValue(key, name, REG_SZ, make.Bytes(9));
                break;
            case 2:
                doc.SetValue(key, name, REG_DWORD, make.Bytes(5));
                break;
            case 3:
                doc.SetValue(key, name, REG_BINARY, make.Bytes(200));
                break;
            case 4:
                doc.SetValue(key, name, REG_EXPAND_SZ,
                             TRegDocument::TextData(make.Make(10, false)));
                break;
            default:
                doc.SetValue(key, name, quint32(make.Pick(0, 1 << 30)), make.Bytes(12));
            }
        }
    }
    return doc;
}

} // namespace tamvolo::test
