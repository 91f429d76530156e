#pragma once

// File names as bytes and as text: which bytes are UTF-8, how a name is
// shown, and its letter case changed without touching what is not text.

#include <QString>
#include <string>
#include <string_view>

namespace tamvolo {

// The whole name in small or capital letters: valid UTF-8 runs take the
// user's locale mapping, bytes outside valid UTF-8 stay as they are.
std::string AnsiLowerCaseFileName(const std::string& name);
std::string AnsiUpperCaseFileName(const std::string& name);

// Length of the valid UTF-8 sequence at name[i] (1 to 4), or 0 when the byte
// there does not begin one. Overlong forms and surrogates are not valid.
int Utf8SequenceLength(std::string_view name, std::size_t i);

// True when the whole name is valid UTF-8 (see Utf8SequenceLength).
bool IsValidUtf8(std::string_view name);

// Text for showing a name: valid UTF-8 decoded; every byte that is not, and
// the bytes of every control character (0x00-0x1F, 0x7F, U+0080-U+009F) and
// line or paragraph separator (U+2028, U+2029), as \xNN.
QString DisplayFileName(std::string_view name);

} // namespace tamvolo
