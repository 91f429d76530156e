#include "Crc32.h"

#include "LittleEndian.h"

#include <array>
#include <bit>
#include <cstring>

namespace tamvolo {
namespace {

constexpr std::uint32_t Polynomial = 0xEDB88320u;

// Tables[0] steps the checksum over one byte; Tables[k] over one byte
// followed by k zero bytes, so eight lookups take it over eight bytes.
using TTables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr TTables MakeTables() {
    TTables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? (c >> 1) ^ Polynomial : c >> 1;
        t[0][i] = c;
    }
    for (std::uint32_t i = 0; i < 256; ++i)
        for (std::size_t k = 1; k < t.size(); ++k)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
}

constexpr TTables Tables = MakeTables();

// Four bytes as one load where the processor is little-endian: the byte
// loop the portable reader compiles to would cost more than the lookups.
std::uint32_t Load32(const char* p) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint32_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    } else {
        return GetLittleEndian<std::uint32_t>(p, 4);
    }
}

} // namespace

std::uint32_t Crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    for (; n >= 8; p += 8, n -= 8) {
        const std::uint32_t lo = Load32(p) ^ c;
        const std::uint32_t hi = Load32(p + 4);
        c = Tables[7][lo & 0xFF] ^ Tables[6][(lo >> 8) & 0xFF] ^ Tables[5][(lo >> 16) & 0xFF] ^
            Tables[4][lo >> 24] ^ Tables[3][hi & 0xFF] ^ Tables[2][(hi >> 8) & 0xFF] ^
            Tables[1][(hi >> 16) & 0xFF] ^ Tables[0][hi >> 24];
    }
    for (; n > 0; ++p, --n)
        c = (c >> 8) ^ Tables[0][(c ^ std::uint8_t(*p)) & 0xFF];
    return c ^ 0xFFFFFFFFu;
}

} // namespace tamvolo
