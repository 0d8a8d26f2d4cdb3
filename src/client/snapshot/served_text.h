// Snapshot texts that a result buffer could not hold. A value must fit a result buffer of
// DEFAULT_MESSAGE_LEN bytes, the size the tool reads with, beside its attribute's name, or its
// read fails and takes the object's other attributes and the rest of its container with it. So
// a longer text is served cut, with a mark that says how long it is; the model keeps it whole.
#pragma once

#include "client/directory/directory_types.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace treescan::client {

// The longest text a value of the attribute named attributeName may hold to fit such a result
// buffer alone.
size_t LongestServedText(std::string_view attributeName);

// Cuts every value of a single-text syntax (IsTextSyntax) longer than LongestServedText to
// its start (never inside a UTF-8 character) and the mark " [cut: N bytes]" (N the text's
// length), as long as LongestServedText.
void CutLongTexts(std::vector<Attribute>& attributes);

} // namespace treescan::client
