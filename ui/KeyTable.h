#pragma once

#include <QKeyCombination>
#include <functional>
#include <vector>

namespace tamvolo {

// The keys a window serves itself: a key with its modifiers, what it does, and
// when it applies. Entries are looked up in the order they were added, so that
// order is the order of precedence when two entries share a key.
class TKeyTable {
public:
    using TAction = std::function<void()>;
    using TCondition = std::function<bool()>;

    void Add(QKeyCombination key, TAction action);
    // applies: asked at each lookup.
    void Add(QKeyCombination key, TCondition applies, TAction action);
    // The action of the first entry for key that applies now; empty when none does.
    TAction Find(QKeyCombination key) const;
    // True when any entry has key, whether it applies now or not.
    bool Binds(QKeyCombination key) const;

private:
    struct TEntry {
        QKeyCombination Key;
        TAction Action;
        TCondition Applies;
    };
    std::vector<TEntry> Entries;
};

} // namespace tamvolo
