#pragma once

namespace tamvolo {

// The hourglass over the whole application for the length of a scope (a
// read of the folder, loading or saving the settings), given back however
// the scope ends, also by an exception. Scopes nest: the pointer comes back
// with the outermost.
class TBusyCursor {
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

    // True while any TBusyCursor is alive.
    static bool Shown();
};

} // namespace tamvolo
