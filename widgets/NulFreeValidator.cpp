#include "NulFreeValidator.h"

namespace tamvolo {

QValidator::State TNulFreeValidator::validate(QString& input, int& pos) const {
    const QChar nul(u'\0');
    if (!input.contains(nul))
        return Acceptable;
    // The cursor stays after the same text it followed.
    pos -= int(input.left(pos).count(nul));
    input.remove(nul);
    return Acceptable;
}

} // namespace tamvolo
