#pragma once

#include "FileListing.h"
#include "NameArena.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tamvolo {

// The names a batch or its dry run works on, in list order: either a view of
// the file list's own listing, so that a million names are not copied for
// every keystroke and every batch, or names of its own (the command line,
// the tests).
class TNameList {
public:
    TNameList() = default;
    TNameList(std::initializer_list<std::string_view> names);
    TNameList(const std::vector<std::string>& names); // NOLINT: a list of names is a name list
    explicit TNameList(std::shared_ptr<const TFileListing> listing);

    std::size_t size() const { return View ? View->Count() : Own.Size(); }
    bool empty() const { return size() == 0; }
    std::string_view operator[](std::size_t i) const { return View ? View->Name(i) : Own[i]; }
    // The same name NUL-terminated, for a system call.
    const char* CStr(std::size_t i) const { return View ? View->CStr(i) : Own.CStr(i); }
    // A view first becomes a list of its own.
    void push_back(std::string_view name);
    void emplace_back(std::string_view name) { push_back(name); }
    std::string_view back() const { return (*this)[size() - 1]; }
    void reserve(std::size_t count);
    void clear();

    // The listing viewed; null for names of its own.
    const TFileListing* Listing() const { return View.get(); }

private:
    std::shared_ptr<const TFileListing> View;
    TNameArena Own;
};

} // namespace tamvolo
