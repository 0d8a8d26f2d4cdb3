// Snapshot texts that a result buffer could not hold. A value must fit a result buffer of
// DEFAULT_MESSAGE_LEN bytes, the size the tool reads with, beside its attribute's name, or its
// read fails and takes the object's other attributes and the rest of its container with it. So
// a longer text is stored cut, with a mark that says how long it was.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace treescan::client {

// The longest text a value of the attribute named attributeName may hold to fit such a result
// buffer alone.
size_t LongestServedText(std::string_view attributeName);

// text itself when it is no longer than LongestServedText; otherwise, in storage, its start
// (never inside a UTF-8 character) and the mark " [cut: N bytes]" (N the text's length), as
// long as LongestServedText.
std::string_view ServedText(std::string_view text, std::string_view attributeName,
                            std::string& storage);

} // namespace treescan::client
