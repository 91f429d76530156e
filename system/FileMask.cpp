/*
 * Splits a ';'-separated mask into wildcard patterns and matches file names against them byte by
 * byte, ignoring ASCII case. MatchesAnyPattern tries each pattern from SplitMask, and
 * MatchesPattern retries without a final ".*". MatchesEveryName lets a caller skip matching names
 * one by one.
 */
#include "FileMask.h"

#include "AsciiCase.h"
#include "FileRoutines.h"

#include <algorithm>

namespace tamvolo {
namespace {

// Bytes one '?' consumes at name[i]: a whole UTF-8 character when one starts
// there, else the single byte.
std::size_t CharLength(std::string_view name, std::size_t i) {
    return std::size_t(std::max(1, Utf8SequenceLength(name, i)));
}

// Greedy match with one backtrack point: the last '*' seen. Linear in practice
// and never worse than pattern length times name length.
bool Match(std::string_view p, std::string_view n) {
    std::size_t pi = 0, ni = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && p[pi] == '*') {
            starP = ++pi;
            starN = ni;
        } else if (pi < p.size() && p[pi] == '?') {
            ++pi;
            ni += CharLength(n, ni);
        } else if (pi < p.size() && AsciiLower(p[pi]) == AsciiLower(n[ni])) {
            ++pi;
            ++ni;
        } else if (starP != std::string_view::npos) {
            // After a mismatch the last star takes one more name byte and the pattern restarts
            // past it. For example, "*b" on "ab" fails at 'a', then the star takes 'a' and 'b'
            // matches.
            pi = starP;
            ni = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over match the empty end of the name.
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}

} // namespace

std::vector<std::string> SplitMask(std::string_view mask) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t semi = mask.find(';', start);
        // At npos, substr takes the tail. An empty mask gives one empty pattern.
        out.emplace_back(mask.substr(start, semi - start));
        if (semi == std::string_view::npos)
            break;
        start = semi + 1;
    }
    return out;
}

bool MatchesPattern(std::string_view pattern, std::string_view name) {
    if (Match(pattern, name))
        return true;
    // For example, "*.*" fails on "README", then "*" matches.
    return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
           Match(pattern.substr(0, pattern.size() - 2), name);
}

bool MatchesAnyPattern(const std::vector<std::string>& patterns, std::string_view name) {
    for (const std::string& p : patterns) {
        if (MatchesPattern(p, name))
            return true;
    }
    return false;
}

bool MatchesEveryName(const std::vector<std::string>& patterns) {
    return std::any_of(patterns.begin(), patterns.end(), [](std::string_view p) {
        // A ".*" pattern alone stays whole, so it is not stars alone.
        if (p.size() > 2 && p.substr(p.size() - 2) == ".*")
            p.remove_suffix(2);
        return !p.empty() && p.find_first_not_of('*') == std::string_view::npos;
    });
}

} // namespace tamvolo
