#include "NameIndex.h"

#include <functional>

namespace tamvolo {

std::size_t HashName(std::string_view name) {
    return std::hash<std::string_view>{}(name);
}

void TNameTable::Reset(std::size_t count) {
    std::size_t size = 16;
    while (size < 2 * count)
        size *= 2;
    Slots.assign(size, TSlot{0, None});
    Mask = size - 1;
    Used = 0;
}

void TNameTable::Insert(std::size_t hash, std::uint32_t value) {
    // Sized for twice the names it can ever hold, erased ones included, so a
    // free slot is always found.
    std::size_t i = hash & Mask;
    while (Slots[i].Value != None && Slots[i].Value != Erased)
        i = (i + 1) & Mask;
    Slots[i] = {std::uint32_t(hash), value};
    ++Used;
}

void TNameTable::EraseSlot(long slot) {
    Slots[std::size_t(slot)].Value = Erased;
    --Used;
}

void TNameFilter::Reset(std::size_t count) {
    // About 16 bits a name: one name in 16 not held still needs its lookup.
    std::size_t bits = 1024;
    while (bits < 16 * count)
        bits *= 2;
    Bits.assign(bits / 64, 0);
    Mask = bits - 1;
}

TFolderIndex::TFolderIndex(std::vector<TFolderEntry> entries) : Folder(std::move(entries)) {
    ByName.Reset(Folder.size());
    Filter.Reset(Folder.size());
    Directories.reserve(Folder.size());
    for (std::size_t i = 0; i < Folder.size(); ++i) {
        Directories.push_back(Folder[i].IsDirectory ? 1 : 0);
        const std::size_t hash = HashName(Folder[i].Name);
        ByName.Insert(hash, std::uint32_t(i));
        Filter.Add(hash);
    }
}

std::vector<std::int32_t> TFolderIndex::PositionsOf(const std::vector<std::string>& names) const {
    std::vector<std::int32_t> positions;
    positions.reserve(names.size());
    for (const std::string& name : names)
        positions.push_back(std::int32_t(Find(name)));
    return positions;
}

long TFolderIndex::Find(std::string_view name) const {
    return Find(name, HashName(name));
}

long TFolderIndex::Find(std::string_view name, std::size_t hash) const {
    if (!Filter.MayHold(hash))
        return -1;
    const long slot = ByName.Find(
        name, hash, [this](std::uint32_t v) -> std::string_view { return Folder[v].Name; });
    return slot < 0 ? -1 : long(ByName.ValueAt(slot));
}

} // namespace tamvolo
