// The parts of one unfolded LDIF attribute line, "description: value", "description:: base64"
// or "description:< URL" (RFC 2849), and the file:// URLs a value may name.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace treescan::client::ldif {

enum class ValueForm { Text, Base64, Url };

struct AttributeLine {
    std::string_view description; // with its options ("cn;lang-en")
    ValueForm form = ValueForm::Text;
    std::string_view value; // the text after the separator and the blanks that follow it
    size_t valueOffset = 0; // where value starts in the line
    size_t formOffset = 0;  // where the separator (":", "::" or ":<") starts
};

struct SyntaxFault {
    size_t offset; // in the line
    std::string message;
};

// The parts of line; a fault when it has no ":" or its description is not an attribute
// description (a descriptor or numeric OID, then ";option"s).
std::optional<AttributeLine> ParseAttributeLine(std::string_view line, SyntaxFault& fault);
// The parts of a line ParseAttributeLine took before (as the index checks every line), without
// checking it again.
AttributeLine SplitAttributeLine(std::string_view line);

// text in double quotes, as messages show names and values; control bytes (a decoded base64
// value may hold line ends) as "\x" and two hex digits, so that a message stays one line.
std::string Quoted(std::string_view text);

// The description without its options.
inline std::string_view BaseType(std::string_view description) {
    return description.substr(0, description.find(';'));
}

// The local path a file:// URL names (host empty or "localhost", percent escapes decoded);
// none when url is not such a URL.
std::optional<std::string> FileUrlPath(std::string_view url);

} // namespace treescan::client::ldif
