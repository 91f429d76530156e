#pragma once

#include <QValidator>

namespace tamvolo {

// Drops every NUL character from what is typed or pasted into a line edit,
// keeping the rest. File names end at a NUL, so a prefix holding one would
// rename files to a truncated name.
class TNulFreeValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

} // namespace tamvolo
