/*
 * Builds and updates a folder's name index, in which names hash into a linear-probing table of
 * snapshot positions and into a bit filter. Reset sizes both from the entry count before any
 * Insert or Add. Build fills both from every entry that is not Gone. The constructor from an
 * earlier index copies both and then only erases newly Gone entries and inserts appended ones; it
 * falls back to Build when the table lacks room or an entry is not where it was indexed. Find asks
 * the filter first and probes the table only on a maybe.
 */
#include "NameIndex.h"

#include <functional>
#include <memory>
#include <utility>

namespace tamvolo {

std::size_t HashName(std::string_view name) {
    return std::hash<std::string_view>{}(name);
}

void TNameTable::Reset(std::size_t count) {
    // The slot count is the smallest power of two from 16 that is at least twice count, so the
    // table starts at most half full: 100 names give 256 slots and a mask of 255.
    std::size_t size = 16;
    while (size < 2 * count)
        size *= 2;
    Slots.assign(size, TSlot{0, None});
    Mask = size - 1;
    Used = 0;
    Erasures = 0;
}

void TNameTable::Insert(std::size_t hash, std::uint32_t value) {
    // Sized for twice the names it can ever hold, erased ones included, so a
    // free slot is always found.
    std::size_t i = hash & Mask;
    while (Slots[i].Value != None && Slots[i].Value != Erased)
        i = (i + 1) & Mask;
    // A reused Erased slot stops counting as an erasure, so HasRoomFor counts it once, as used.
    if (Slots[i].Value == Erased)
        --Erasures;
    // Only the low 32 bits of the hash are kept as a tag; Find still compares the name itself once
    // the tag matches.
    Slots[i] = {std::uint32_t(hash), value};
    ++Used;
}

void TNameTable::EraseSlot(long slot) {
    // Marked Erased, not None, so probes for names inserted past this slot keep running through
    // it.
    Slots[std::size_t(slot)].Value = Erased;
    --Used;
    ++Erasures;
}

void TNameFilter::Reset(std::size_t count) {
    // About 16 bits a name: one name in 16 not held still needs its lookup.
    std::size_t bits = 1024;
    // A power of two from 1024 bits, at least 16 per name: 100 names give 2048 bits in 32 words.
    while (bits < 16 * count)
        bits *= 2;
    Bits.assign(bits / 64, 0);
    Mask = bits - 1;
}

TFolderIndex::TFolderIndex(std::shared_ptr<const TFolderSnapshot> folder)
    : Folder(std::move(folder)) {
    Build();
}

TFolderIndex::TFolderIndex(const std::vector<TFolderEntry>& entries) {
    auto folder = std::make_shared<TFolderSnapshot>();
    for (const TFolderEntry& e : entries) {
        folder->Names.Add(e.Name);
        folder->Inodes.push_back(e.Inode);
        folder->Kinds.push_back(e.IsDirectory ? TEntryKind::Directory : TEntryKind::File);
    }
    Folder = std::move(folder);
    Build();
}

TFolderIndex::TFolderIndex(std::shared_ptr<const TFolderSnapshot> changed,
                           const TFolderIndex& before)
    : Folder(std::move(changed)), ByName(before.ByName), Filter(before.Filter) {
    const TFolderSnapshot& was = *before.Folder;
    const std::size_t added = Folder->Size() - was.Size();
    // Counting erased slots as full, a table without room for the appended entries is rebuilt from
    // the whole snapshot.
    if (!ByName.HasRoomFor(added)) {
        Build();
        return;
    }
    const auto nameOf = [this](std::uint32_t v) -> std::string_view { return Folder->Names[v]; };
    for (std::size_t i = 0; i < was.Size(); ++i) {
        // Only entries that became Gone in this copy are erased; entries already Gone were never
        // inserted.
        if (Folder->Kinds[i] != TEntryKind::Gone || was.Kinds[i] == TEntryKind::Gone)
            continue;
        const long slot = ByName.Find(Folder->Names[i], HashName(Folder->Names[i]), nameOf);
        if (slot < 0 || ByName.ValueAt(slot) != std::uint32_t(i)) {
            Build(); // not the read before was indexed from
            return;
        }
        ByName.EraseSlot(slot);
    }
    // A gone name stays in the filter: it only answers "maybe" for it.
    for (std::size_t i = was.Size(); i < Folder->Size(); ++i) {
        // Appended entries that are already Gone are skipped, as Build skips them.
        if (Folder->Kinds[i] == TEntryKind::Gone)
            continue;
        const std::size_t hash = HashName(Folder->Names[i]);
        ByName.Insert(hash, std::uint32_t(i));
        Filter.Add(hash);
    }
}

void TFolderIndex::Build() {
    ByName.Reset(Folder->Size());
    Filter.Reset(Folder->Size());
    for (std::size_t i = 0; i < Folder->Size(); ++i) {
        if (Folder->Kinds[i] == TEntryKind::Gone)
            continue;
        const std::size_t hash = HashName(Folder->Names[i]);
        ByName.Insert(hash, std::uint32_t(i));
        Filter.Add(hash);
    }
}

std::vector<std::int32_t> TFolderIndex::PositionsOf(const TNameList& names) const {
    std::vector<std::int32_t> positions;
    positions.reserve(names.size());
    const TFileListing* listing = names.Listing();
    // With the same snapshot pointer, the listing's Order already holds each name's position, so
    // no name is hashed.
    if (listing && listing->Folder == Folder) {
        for (const std::uint32_t pos : listing->Order)
            positions.push_back(std::int32_t(pos));
        return positions;
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        positions.push_back(std::int32_t(Find(names[i])));
    return positions;
}

long TFolderIndex::Find(std::string_view name) const {
    return Find(name, HashName(name));
}

long TFolderIndex::Find(std::string_view name, std::size_t hash) const {
    // A filter miss is certain, so the table is not probed.
    if (!Filter.MayHold(hash))
        return -1;
    const long slot = ByName.Find(
        name, hash, [this](std::uint32_t v) -> std::string_view { return Folder->Names[v]; });
    return slot < 0 ? -1 : long(ByName.ValueAt(slot));
}

} // namespace tamvolo
