#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tamvolo {

// A mask is a list of wildcard patterns separated by ';' alone: a comma or a
// space belongs to the pattern, and nothing is trimmed.
std::vector<std::string> SplitMask(std::string_view mask);

// Wildcard match on bytes, so names that are not valid UTF-8 still match:
// '*' takes any run, '?' one character (one byte where the name is not valid
// UTF-8), ASCII letters match either case. A pattern ending in ".*" also takes
// names without that dot, so "*.*" matches every name.
bool MatchesPattern(std::string_view pattern, std::string_view name);

// True when the name matches at least one pattern.
bool MatchesAnyPattern(const std::vector<std::string>& patterns, std::string_view name);

// True when one of the patterns matches any name whatever, as "*" and "*.*"
// do: stars alone, with or without a last ".*". (False does not mean some
// name is left out, only that the names must be matched one by one.)
bool MatchesEveryName(const std::vector<std::string>& patterns);

} // namespace tamvolo
