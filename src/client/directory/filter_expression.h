// The expression tree of a search filter, as the directory evaluates it.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace treescan::client {

// A value as a filter gives it: a text for the text syntaxes, a number for the numeric ones.
using FilterValue = std::variant<std::string, uint32_t>;

struct FilterNode {
    enum class Kind { Equals, Present, And, Or, Not };
    Kind kind = Kind::Equals;
    std::string attribute;            // Equals, Present
    uint32_t syntax = 0;              // Equals: the syntax the value was given in
    FilterValue value;                // Equals
    std::vector<FilterNode> operands; // And, Or, Not
};

} // namespace treescan::client
