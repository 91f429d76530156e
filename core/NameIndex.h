#pragma once

// Finding names among a folder's entries fast enough to look at every listed
// file on every keystroke: a flat hash table of positions, a small filter
// that answers most misses without it, and the folder's index built on both.

#include "FolderSnapshot.h"
#include "NameList.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tamvolo {

// Names looked up by hash in one flat table of positions.
class TNameTable {
public:
    static constexpr std::uint32_t None = 0xFFFFFFFFu;
    void Reset(std::size_t count);
    // The slot holding a value whose name equals name, or -1.
    template <typename NameOf>
    long Find(std::string_view name, std::size_t hash, NameOf nameOf) const;
    void Insert(std::size_t hash, std::uint32_t value);
    void EraseSlot(long slot);
    // Whether more values fit while the table stays at most half full,
    // erased slots counted as full.
    bool HasRoomFor(std::size_t more) const { return 2 * (Used + Erasures + more) <= Slots.size(); }
    std::uint32_t ValueAt(long slot) const { return Slots[std::size_t(slot)].Value; }
    bool Empty() const { return Used == 0; }

private:
    static constexpr std::uint32_t Erased = 0xFFFFFFFEu;
    struct TSlot {
        std::uint32_t Hash;
        std::uint32_t Value;
    };
    std::vector<TSlot> Slots;
    std::size_t Mask = 0;
    std::size_t Used = 0;
    std::size_t Erasures = 0; // slots marked Erased
};

// A set of name hashes that may answer yes for a name it does not hold, never
// no for one it does; small enough to stay in the processor's cache.
class TNameFilter {
public:
    void Reset(std::size_t count);
    void Add(std::size_t hash) { Bits[Bit(hash) >> 6] |= std::uint64_t(1) << (Bit(hash) & 63); }
    bool MayHold(std::size_t hash) const {
        return Bits.empty() || (Bits[Bit(hash) >> 6] >> (Bit(hash) & 63) & 1) != 0;
    }

private:
    // The table's slot comes from the low bits; the filter takes the high ones.
    std::size_t Bit(std::size_t hash) const { return (hash >> 32 ^ hash >> 11) & Mask; }
    std::vector<std::uint64_t> Bits;
    std::size_t Mask = 0;
};

// The entries of a folder, looked up by name; built once per read of the
// folder and kept for every dry run until the next one. It shares the read
// with the file list: positions are the snapshot's.
class TFolderIndex {
public:
    explicit TFolderIndex(std::shared_ptr<const TFolderSnapshot> folder);
    explicit TFolderIndex(const std::vector<TFolderEntry>& entries = {});
    // The index of a changed copy of before's read: before's entries at their
    // positions, some of them now Gone, and new ones after them. Only the
    // changed entries are looked at (the whole read when the table is full).
    TFolderIndex(std::shared_ptr<const TFolderSnapshot> changed, const TFolderIndex& before);
    TFolderIndex(const TFolderIndex&) = delete;
    TFolderIndex& operator=(const TFolderIndex&) = delete;

    std::size_t Size() const { return Folder->Size(); }
    std::string_view NameAt(std::size_t pos) const { return Folder->Names[pos]; }
    std::uint64_t InodeAt(std::size_t pos) const { return Folder->Inodes[pos]; }
    const std::shared_ptr<const TFolderSnapshot>& Snapshot() const { return Folder; }
    // Whether the entry at a position is a folder; one byte a position, small
    // enough to stay in the cache when looked at in list order.
    bool IsDirectoryAt(std::size_t pos) const { return Folder->IsDirectory(pos); }
    // Position in the snapshot, or -1.
    long Find(std::string_view name) const;
    long Find(std::string_view name, std::size_t hash) const;
    // False when no entry has the name: a look at a small bit table that
    // spares most lookups of names the folder does not hold.
    bool MayHold(std::size_t hash) const { return Filter.MayHold(hash); }
    // Each name's position, or -1; made once per read of the folder so that
    // a dry run need not look the listed names up again. Names that view a
    // listing of the same read are not looked up at all.
    std::vector<std::int32_t> PositionsOf(const TNameList& names) const;

private:
    void Build();
    std::shared_ptr<const TFolderSnapshot> Folder;
    TNameTable ByName;
    TNameFilter Filter;
};

std::size_t HashName(std::string_view name);

template <typename NameOf>
long TNameTable::Find(std::string_view name, std::size_t hash, NameOf nameOf) const {
    const auto tag = std::uint32_t(hash);
    for (std::size_t i = hash & Mask;; i = (i + 1) & Mask) {
        const TSlot& s = Slots[i];
        if (s.Value == None)
            return -1;
        if (s.Value != Erased && s.Hash == tag && nameOf(s.Value) == name)
            return long(i);
    }
}

} // namespace tamvolo
