#pragma once

#include <string>

namespace tamvolo::cli {

// Why the window cannot open before Qt is asked: no platform chosen and no
// display named in the environment (over ssh, on a console). Empty when
// there is something to try.
std::string MissingDisplayReason();

// The one line that says the window cannot open, and how to rename without it.
std::string NoDisplayLine(const std::string& reason);

// While it lives, Qt's failure to start its platform (a display that is
// named but cannot be reached) ends the program with NoDisplayLine and exit
// status 2 instead of an abort; Qt's own messages of that start are held
// back, the reason taken from the first of them.
class TDisplayFailureGuard {
public:
    TDisplayFailureGuard();
    ~TDisplayFailureGuard();
    TDisplayFailureGuard(const TDisplayFailureGuard&) = delete;
    TDisplayFailureGuard& operator=(const TDisplayFailureGuard&) = delete;
};

} // namespace tamvolo::cli
