#pragma once

#include <QtGlobal> // QT_TRANSLATE_NOOP, QT_TRANSLATE_N_NOOP for the texts given here
#include <initializer_list>
#include <string>

namespace tamvolo::cli {

// A message of the command line in the user's language, as UTF-8 bytes.
// %1, %2, ... take the given byte strings as they are (file names need not be
// UTF-8, and a name holding "%2" stays as it is); with a count, %n and %Ln
// give it and the translation picks its plural form.
std::string Text(const char* source, std::initializer_list<std::string> args = {});
std::string CountText(const char* source, long long count,
                      std::initializer_list<std::string> args = {});

} // namespace tamvolo::cli
