#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamvolo {

// Fits a buffer only where more than a third of it is unused: room reserved
// and never written takes address space, not memory, and a fit copies what
// it keeps beside it.
template <typename Container> void FitIfLoose(Container& c) {
    if (c.capacity() - c.size() > c.size() / 3)
        c.shrink_to_fit();
}

// Many names as bytes in one buffer, each followed by a NUL so that it goes
// to a system call as it is. A folder of a million files then costs its
// names' bytes and four bytes of offset each, not a string object and a heap
// block per name.
class TNameArena {
public:
    void Reserve(std::size_t names, std::size_t bytes);
    // A copy with room for more names after it, made in one allocation each:
    // a plain copy is exactly full, and its first Add would copy it again.
    static TNameArena CopyWithRoom(const TNameArena& from, std::size_t moreNames,
                                   std::size_t moreBytes);
    // Appends a name (which holds no NUL); its index is the old Size().
    // Throws std::length_error past 4 GiB of names.
    void Add(std::string_view name);
    // Fits the buffers as FitIfLoose fits one.
    void FitIfLoose();
    void Clear();

    std::size_t Size() const { return Starts.size(); }
    // The bytes the names take, their NULs included.
    std::size_t Bytes() const { return Buffer.size(); }
    bool Empty() const { return Starts.empty(); }
    std::string_view operator[](std::size_t i) const {
        return {Buffer.data() + Starts[i], Length(i)};
    }
    const char* CStr(std::size_t i) const { return Buffer.data() + Starts[i]; }
    // What the arena holds in memory, for the benchmarks' counters.
    std::size_t MemoryBytes() const {
        return Buffer.capacity() + Starts.capacity() * sizeof(std::uint32_t);
    }

private:
    std::size_t Length(std::size_t i) const {
        const std::size_t end = i + 1 < Starts.size() ? Starts[i + 1] : Buffer.size();
        return end - Starts[i] - 1;
    }
    std::string Buffer;
    std::vector<std::uint32_t> Starts;
};

} // namespace tamvolo
