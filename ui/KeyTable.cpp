/*
 * Keeps bindings in insertion order. Find returns the action of the first entry whose key matches
 * and whose condition, if any, holds now. Binds ignores conditions.
 */
#include "KeyTable.h"

#include <utility>

namespace tamvolo {

void TKeyTable::Add(QKeyCombination key, TAction action) {
    // An empty condition means the entry always applies.
    Entries.push_back({key, std::move(action), {}});
}

void TKeyTable::Add(QKeyCombination key, TCondition applies, TAction action) {
    Entries.push_back({key, std::move(action), std::move(applies)});
}

TKeyTable::TAction TKeyTable::Find(QKeyCombination key) const {
    for (const TEntry& entry : Entries)
        if (entry.Key == key && (!entry.Applies || entry.Applies()))
            return entry.Action;
    return {};
}

bool TKeyTable::Binds(QKeyCombination key) const {
    for (const TEntry& entry : Entries)
        if (entry.Key == key)
            return true;
    return false;
}

} // namespace tamvolo
