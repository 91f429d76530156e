/*
 * A name list either views a shared file listing or keeps its names in its own arena, and size and
 * indexing read from whichever is set.
 */
#include "NameList.h"

namespace tamvolo {

TNameList::TNameList(std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names)
        Own.Add(name);
}

TNameList::TNameList(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        Own.Add(name);
}

TNameList::TNameList(std::shared_ptr<const TFileListing> listing) : View(std::move(listing)) {}

void TNameList::push_back(std::string_view name) {
    // Appending to a view first copies every viewed name into a new arena and drops the view, so
    // the shared listing is never changed.
    if (View) {
        TNameArena own;
        for (std::size_t i = 0; i < View->Count(); ++i)
            own.Add(View->Name(i));
        Own = std::move(own);
        View.reset();
    }
    Own.Add(name);
}

void TNameList::reserve(std::size_t count) {
    if (!View)
        Own.Reserve(count, 0);
}

void TNameList::clear() {
    View.reset();
    Own.Clear();
}

} // namespace tamvolo
