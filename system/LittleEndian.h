#pragma once

#include <cstddef>
#include <string>

namespace tamvolo {

// Unsigned integers as the file formats keep them: least significant byte
// first, whatever the processor's own order.

// Writes the low `size` bytes of v (size defaults to all of T's) at out.
template <typename T> void PutLittleEndian(char* out, T v, std::size_t size = sizeof(T)) {
    for (std::size_t i = 0; i < size; ++i)
        out[i] = char((v >> (8 * i)) & 0xFF);
}

template <typename T> void AppendLittleEndian(std::string& out, T v) {
    char bytes[sizeof(T)];
    PutLittleEndian(bytes, v);
    out.append(bytes, sizeof(T));
}

// Reads `size` bytes at in as a T; a shorter value fills T's low bytes.
template <typename T> T GetLittleEndian(const char* in, std::size_t size = sizeof(T)) {
    T v = 0;
    for (std::size_t i = 0; i < size; ++i)
        v |= T(static_cast<unsigned char>(in[i])) << (8 * i);
    return v;
}

} // namespace tamvolo
