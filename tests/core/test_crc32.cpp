#include "Crc32.h"

#include <gtest/gtest.h>
#include <string>
#include <zlib.h>

using tamvolo::Crc32;

namespace {

std::uint32_t ZlibCrc(std::string_view bytes) {
    return std::uint32_t(
        ::crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
}

} // namespace

TEST(Crc32, GivesTheStandardCheckValue) {
    EXPECT_EQ(Crc32(""), 0u);
    EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
}

// Journals written by every earlier version carry zlib's checksum: each
// length around the eight-byte steps, at each alignment, over bytes with
// every high bit pattern, must give the same.
TEST(Crc32, IsZlibsCrcForEveryLengthAndAlignment) {
    std::string bytes(300, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 2654435761u) >> 13);
    for (std::size_t start = 0; start < 8; ++start)
        for (std::size_t length = 0; start + length <= bytes.size(); ++length) {
            const std::string_view piece = std::string_view(bytes).substr(start, length);
            ASSERT_EQ(Crc32(piece), ZlibCrc(piece)) << "start " << start << ", length " << length;
        }
    const std::string ones(1000, '\xFF');
    EXPECT_EQ(Crc32(ones), ZlibCrc(ones));
}
