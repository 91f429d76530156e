#include "NameCollation.h"

#include "FileRoutines.h"

#include <QLocale>
#include <QString>
#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <unicode/ucol.h>

namespace tamvolo {

// The collator QCollator makes for the same locale and options. QCollator
// hands out a key object per name; ICU's own call writes the key bytes where
// they are wanted.
class TCollator {
public:
    TCollator() {
        const QLocale locale;
        if (locale.language() == QLocale::C)
            return;
        const QByteArray name = locale.bcp47Name().replace('-', '_').toLatin1();
        UErrorCode status = U_ZERO_ERROR;
        Collator = ucol_open(name.constData(), &status);
        if (U_FAILURE(status)) {
            Close();
            return;
        }
        ucol_setAttribute(Collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        ucol_setAttribute(Collator, UCOL_STRENGTH, UCOL_SECONDARY, &status); // case ignored
        // file9 before file10, as a file manager lists them.
        ucol_setAttribute(Collator, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
        ucol_setAttribute(Collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
        if (U_FAILURE(status))
            Close();
    }
    ~TCollator() { Close(); }
    TCollator(const TCollator&) = delete;
    TCollator& operator=(const TCollator&) = delete;

    // Appends the text's key to keys.
    void AppendKey(const QString& text, std::string& keys) {
        if (!Collator) {
            // The C locale compares code points, which UTF-8 bytes keep, and
            // does not ignore case: the text is folded first.
            AppendCodePointKey(text.toCaseFolded().toUtf8(), keys);
            return;
        }
        const std::size_t at = keys.size();
        keys.resize(at + Room);
        auto* out = reinterpret_cast<std::uint8_t*>(keys.data() + at);
        int length = ucol_getSortKey(Collator, reinterpret_cast<const UChar*>(text.utf16()),
                                     int(text.size()), out, int(Room));
        if (length > int(Room)) {
            keys.resize(at + std::size_t(length));
            out = reinterpret_cast<std::uint8_t*>(keys.data() + at);
            length = ucol_getSortKey(Collator, reinterpret_cast<const UChar*>(text.utf16()),
                                     int(text.size()), out, length);
        }
        // The key's closing NUL stays out; keys compare as byte strings.
        keys.resize(at + std::size_t(std::max(length - 1, 0)));
    }

private:
    // The bytes as they are, but each run of digits as '0', its count of
    // digits after any leading zeros (two bytes, high first) and those
    // digits: a longer number sorts after a shorter one, equal lengths by
    // their digits, and a number where any digit stood before among the
    // other characters.
    static void AppendCodePointKey(const QByteArray& text, std::string& keys) {
        const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
        for (qsizetype i = 0; i < text.size();) {
            if (!isDigit(text[i])) {
                keys.push_back(text[i++]);
                continue;
            }
            qsizetype end = i;
            while (end < text.size() && isDigit(text[end]))
                ++end;
            while (i < end - 1 && text[i] == '0')
                ++i;
            const qsizetype digits = text[i] == '0' ? 0 : end - i;
            keys.push_back('0');
            keys.push_back(char((digits >> 8) & 0xFF));
            keys.push_back(char(digits & 0xFF));
            keys.append(text.constData() + end - digits, std::size_t(digits));
            i = end;
        }
    }
    void Close() {
        if (Collator)
            ucol_close(Collator);
        Collator = nullptr;
    }
    static constexpr std::size_t Room = 256;
    UCollator* Collator = nullptr;
};

namespace {

int CompareBytes(std::string_view a, std::string_view b) {
    const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (c != 0)
        return c;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The keys' buffer is sized from its first keys: grown by doubling, a
// million keys would hold the old buffer and a new one twice as large at
// once. Room reserved beyond what the keys fill is never touched, so it takes
// address space, not memory.
constexpr std::size_t KeysToEstimateFrom = 4096;

std::size_t KeyRoomFor(std::size_t bytesSoFar, std::size_t keysSoFar, std::size_t keys) {
    const std::size_t perKey = bytesSoFar / keysSoFar + 1;
    return perKey * keys + perKey * keys / 4 + 4096;
}

} // namespace

namespace {

// One run of ids [first, first + count) put in order, its keys made in
// keys (emptied first; its room is kept for the next run).
void SortRun(std::uint32_t* first, std::size_t count,
             const std::function<std::string_view(std::uint32_t)>& nameOf, TCollator& collator,
             std::string& keys) {
    keys.clear();
    std::vector<std::uint32_t> keyStarts;
    keyStarts.reserve(count + 1);
    for (std::size_t k = 0; k < count; ++k) {
        if (keyStarts.size() == KeysToEstimateFrom)
            keys.reserve(KeyRoomFor(keys.size(), KeysToEstimateFrom, count));
        keyStarts.push_back(std::uint32_t(keys.size()));
        collator.AppendKey(DisplayFileName(nameOf(first[k])), keys);
    }
    keyStarts.push_back(std::uint32_t(keys.size()));
    const auto keyOf = [&](std::uint32_t k) {
        return std::string_view(keys).substr(keyStarts[k], keyStarts[k + 1] - keyStarts[k]);
    };
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int c = CompareBytes(keyOf(a), keyOf(b));
        if (c != 0)
            return c < 0;
        return nameOf(first[a]) < nameOf(first[b]);
    });
    // The order takes the ids in its own place, then goes back over them.
    for (std::uint32_t& k : order)
        k = first[k];
    std::copy(order.begin(), order.end(), first);
}

// The sorted runs of ids merged into one order. Each run's first id not yet
// taken has its key made here again: only those keys are alive, one a run.
void MergeRuns(std::vector<std::uint32_t>& ids, std::size_t namesPerRun,
               const std::function<std::string_view(std::uint32_t)>& nameOf, TCollator& collator) {
    struct THead {
        std::size_t Next, End;
        std::string Key;
    };
    std::vector<THead> heads;
    const auto keyAgain = [&](THead& h) {
        h.Key.clear();
        collator.AppendKey(DisplayFileName(nameOf(ids[h.Next])), h.Key);
    };
    for (std::size_t first = 0; first < ids.size(); first += namesPerRun) {
        heads.push_back({first, std::min(first + namesPerRun, ids.size()), {}});
        keyAgain(heads.back());
    }
    // A heap of the runs, the one whose next id comes first on top.
    const auto later = [&](std::size_t a, std::size_t b) {
        const THead& x = heads[a];
        const THead& y = heads[b];
        const int c = CompareBytes(y.Key, x.Key);
        if (c != 0)
            return c < 0;
        return nameOf(ids[y.Next]) < nameOf(ids[x.Next]);
    };
    std::vector<std::size_t> heap(heads.size());
    std::iota(heap.begin(), heap.end(), std::size_t{0});
    std::make_heap(heap.begin(), heap.end(), later);
    std::vector<std::uint32_t> merged;
    merged.reserve(ids.size());
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), later);
        THead& h = heads[heap.back()];
        merged.push_back(ids[h.Next]);
        if (++h.Next == h.End) {
            heap.pop_back();
            continue;
        }
        keyAgain(h);
        std::push_heap(heap.begin(), heap.end(), later);
    }
    ids = std::move(merged);
}

} // namespace

void SortByDisplayOrder(std::vector<std::uint32_t>& ids,
                        const std::function<std::string_view(std::uint32_t)>& nameOf,
                        std::size_t namesPerRun) {
    if (namesPerRun == 0)
        namesPerRun = ids.size() <= NamesSortedWhole ? ids.size() : NamesPerSortRun;
    namesPerRun = std::max<std::size_t>(namesPerRun, 1);
    TCollator collator;
    std::string keys;
    for (std::size_t first = 0; first < ids.size(); first += namesPerRun)
        SortRun(ids.data() + first, std::min(namesPerRun, ids.size() - first), nameOf, collator,
                keys);
    keys = {};
    if (ids.size() > namesPerRun)
        MergeRuns(ids, namesPerRun, nameOf, collator);
}

TDisplayOrder::TDisplayOrder() : Collator(std::make_unique<TCollator>()) {}
TDisplayOrder::~TDisplayOrder() = default;

std::string TDisplayOrder::Key(std::string_view name) const {
    std::string key;
    Collator->AppendKey(DisplayFileName(name), key);
    return key;
}

bool TDisplayOrder::Less(std::string_view keyA, std::string_view nameA, std::string_view keyB,
                         std::string_view nameB) {
    const int c = CompareBytes(keyA, keyB);
    return c != 0 ? c < 0 : nameA < nameB;
}

} // namespace tamvolo
