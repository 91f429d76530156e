#pragma once

// The CRC-32 that zip, gzip and zlib's crc32() compute (reflected polynomial
// 0xEDB88320, all ones before and after), eight bytes a step: a journal of
// a million short records is checked record by record, where zlib's crc32()
// spends most of its time setting up for each one.

#include <cstdint>
#include <string_view>

namespace tamvolo {

std::uint32_t Crc32(std::string_view bytes);

} // namespace tamvolo
