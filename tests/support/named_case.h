// A row of a parameterized test table that carries its own name, so that test names and
// failure messages show "dn_with_escaped_comma" rather than a hex dump of the row.
//
//   struct DecodeCase : NamedCase { std::string_view input; int expected; };
//   INSTANTIATE_TEST_SUITE_P(Decode, DecodeTest, ValuesIn(kCases), CaseName());
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace treescan::testing {

struct NamedCase {
    const char* name = "";
};

inline std::ostream& operator<<(std::ostream& out, const NamedCase& row) {
    return out << row.name;
}

// The test-name generator for tables of NamedCase rows: the row's name, with characters that
// GoogleTest does not accept in a name turned into '_'.
struct CaseName {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        std::string name = static_cast<const NamedCase&>(info.param).name;
        for (char& c : name)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
                c = '_';
        return name.empty() ? std::to_string(info.index) : name;
    }
};

} // namespace treescan::testing
