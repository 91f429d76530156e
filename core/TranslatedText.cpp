/*
 * Translates texts with Qt and fills their numbered %1 to %9 places with byte strings in one
 * left-to-right pass. Both public functions copy their arguments into a vector and hand them to
 * Fill, which does all the filling.
 */
#include "TranslatedText.h"

#include <QCoreApplication>
#include <vector>

namespace tamvolo {
namespace {

// One pass over the text, so what an argument brings in is never replaced again.
std::string Fill(const std::string& text, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        const std::size_t index = std::size_t(next - '1');
        // Only one digit is read, so %12 is %1 followed by 2. A place past the arguments, such as
        // %2 with one argument (index 1, size 1), is copied as plain text.
        if (text[i] == '%' && next >= '1' && next <= '9' && index < args.size()) {
            out += args[index];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

std::string FilledBytes(const std::string& text, std::initializer_list<std::string> args) {
    return Fill(text, std::vector<std::string>(args));
}

std::string TranslatedBytes(const char* context, const char* source, long long count,
                            std::initializer_list<std::string> args) {
    const QString text = QCoreApplication::translate(context, source, nullptr, int(count));
    return Fill(text.toStdString(), std::vector<std::string>(args));
}

} // namespace tamvolo
