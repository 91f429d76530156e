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

std::uint64_t KnownInode(const TRenameInputs& inputs, std::size_t index) {
    if (inputs.Inodes.size() == inputs.Items.size())
        return inputs.Inodes[index];
    const TFileListing* listing = inputs.Items.Listing();
    return listing ? listing->Inode(index) : 0;
}

void NewNameInto(const TRenameInputs& inputs, std::string_view name, std::string& out) {
    // The whole find prefix's length comes off, even past 255 bytes; the bytes
    // taken away are the name's own.
    const std::size_t n = inputs.FindPrefix.size();
    out.assign(inputs.ReplacePrefix);
    if (n < name.size())
        out.append(name.substr(n));
    if (inputs.CaseChoice != 0 && inputs.CaseChoice != 1)
        return;
    // An ASCII name maps byte by byte, as the full mapping would map it, in
    // place: the preview makes a new name per listed file on every keystroke.
    if (std::all_of(out.begin(), out.end(), [](char c) { return (unsigned char)c < 0x80; })) {
        const char from = inputs.CaseChoice == 0 ? 'A' : 'a';
        const int shift = inputs.CaseChoice == 0 ? 32 : -32;
        for (char& c : out) {
            if (c >= from && c <= from + 25)
                c = char(c + shift);
        }
        return;
    }
    switch (inputs.CaseChoice) {
    case 0:
        out = AnsiLowerCaseFileName(out);
        break;
    case 1:
        out = AnsiUpperCaseFileName(out);
        break;
    default:
        break;
    }
}

std::string NewNameFor(const TRenameInputs& inputs, std::string_view name) {
    std::string newName;
    NewNameInto(inputs, name, newName);
    return newName;
}

} // namespace tamvolo
