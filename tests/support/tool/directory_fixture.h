// The tool fixture over a small schema of text attributes, for tests that call the walk's and
// the attribute reader's functions directly.
#pragma once

#include "support/tool/tool_fixture.h"

#include <string_view>

namespace treescan::testing {

// A small schema of plain text attributes, so that value lines stay simple.
inline constexpr std::string_view kTextSchema = R"(schema:
  base: none
  attributes:
    - {name: Object Class, syntax: 20, flags: [Sv, Nr]}
    - {name: O, syntax: 3, flags: [St]}
    - {name: OU, syntax: 3, flags: [St]}
    - {name: CN, syntax: 3, flags: [St]}
    - {name: Description, syntax: 3, flags: [St]}
    - {name: Surname, syntax: 3, flags: [Sv, St]}
    - {name: Title, syntax: 3, flags: [St]}
  classes:
    - {name: Top, flags: [Nr], mandatory: [Object Class]}
    - {name: Organization, flags: [C, E], super: [Top], naming: [O], mandatory: [O],
       optional: [Description]}
    - {name: Organizational Unit, flags: [C, E], super: [Top], naming: [OU], mandatory: [OU],
       optional: [Description]}
    - {name: Person, flags: [E], super: [Top], naming: [CN], mandatory: [CN],
       optional: [Description, Surname, Title]}
)";

class DirectoryTest : public ToolTest {
  protected:
    void Start(std::string_view body, std::string_view schema = kTextSchema) {
        StartWithSchema(schema, body);
    }
};

} // namespace treescan::testing
