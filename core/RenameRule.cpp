#include "RenameRule.h"

#include "FileRoutines.h"
#include "PrefixTest.h"

#include <algorithm>

namespace tamvolo {

bool NoneSelected(const TRenameInputs& inputs) {
    return std::find(inputs.Selected.begin(), inputs.Selected.end(), true) == inputs.Selected.end();
}

bool TakesPart(const TRenameInputs& inputs, std::size_t index, bool noneSelected) {
    const bool selected = index < inputs.Selected.size() && inputs.Selected[index];
    return (noneSelected || selected) &&
           PrefixMatches(inputs.Items[index], inputs.FindPrefix, inputs.IgnoreCase);
}

std::string NewNameFor(const TRenameInputs& inputs, const std::string& name) {
    // The whole find prefix's length comes off, even past 255 bytes; the bytes
    // taken away are the name's own.
    const std::size_t n = inputs.FindPrefix.size();
    std::string newName;
    newName.reserve(inputs.ReplacePrefix.size() + (n < name.size() ? name.size() - n : 0));
    newName = inputs.ReplacePrefix;
    if (n < name.size())
        newName.append(name, n, std::string::npos);
    switch (inputs.CaseChoice) {
    case 0:
        return AnsiLowerCaseFileName(newName);
    case 1:
        return AnsiUpperCaseFileName(newName);
    default:
        return newName;
    }
}

} // namespace tamvolo
