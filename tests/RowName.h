#pragma once

#include "AsciiCase.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace tamvolo::test {

// A table row's name in words as GoogleTest takes it into a test's name:
// letters and digits kept, every other run of characters one '_'
// ("a name, listed twice" gives "a_name_listed_twice").
inline std::string RowName(std::string_view words) {
    std::string out;
    bool gap = false;
    for (const char c : words) {
        const bool kept = IsAsciiLetter(c) || (c >= '0' && c <= '9');
        if (!kept) {
            gap = !out.empty();
            continue;
        }
        if (gap)
            out += '_';
        gap = false;
        out += c;
    }
    return out;
}

// INSTANTIATE_TEST_SUITE_P's name generator for rows that have a `name`:
// each test is shown as Suite/Test/<the row's name>, not by its index.
struct RowNamed {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return RowName(info.param.name);
    }
};

} // namespace tamvolo::test
