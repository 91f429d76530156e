#pragma once

#include <initializer_list>
#include <string>

namespace tamvolo {

// A text in the user's language, as UTF-8 bytes, with %1, %2, ... filled by
// the given byte strings as they are: file names need not be UTF-8, and a
// name holding "%2" stays as it is. With a count (not -1), %n and %Ln give it
// and the translation picks its plural form.
std::string TranslatedBytes(const char* context, const char* source, long long count,
                            std::initializer_list<std::string> args);

// The same filling of %1, %2, ... in a text already translated.
std::string FilledBytes(const std::string& text, std::initializer_list<std::string> args);

} // namespace tamvolo
