/*
 * Looks up command-line messages in the catalogue's "tamvolo::cli" context; Text passes -1 as the
 * count, so no plural form is chosen.
 */
#include "CliText.h"

#include "TranslatedText.h"

namespace tamvolo::cli {

std::string Text(const char* source, std::initializer_list<std::string> args) {
    return TranslatedBytes("tamvolo::cli", source, -1, args);
}

std::string CountText(const char* source, long long count,
                      std::initializer_list<std::string> args) {
    return TranslatedBytes("tamvolo::cli", source, count, args);
}

} // namespace tamvolo::cli
