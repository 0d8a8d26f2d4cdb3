// Values too long for a result buffer. A result buffer holds 4096 bytes; a value that does not
// fit one would make its read fail and, with it, the rest of its container. So a value longer
// than kLargestValueBytes is cut, and the cut says so: the value ends with a mark naming how
// many of its bytes are shown, and the cut is recorded as an omission of the entry.
#pragma once

#include "client/directory/directory_types.h"
#include "client/directory/omissions.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace treescan::client::entries {

// Values whose data is longer are cut to at most this many bytes of data, the mark included,
// so that a value always fits a 4096-byte result buffer with its attribute's name.
constexpr size_t kLargestValueBytes = 3072;

// The mark that ends a cut value: " [cut: 3040 of 6144 bytes shown]".
std::string CutMark(size_t shown, size_t whole);

// Cuts each value of attribute whose encoding does not fit a result buffer and whose data is
// longer than kLargestValueBytes: a text at a UTF-8 character boundary, octets anywhere, the
// lines of a postal address from the end, each followed by its mark. Each cut is recorded once
// in omissions under place (the entry's DN). encoded is storage for the encodings measured.
void CutOversize(Attribute& attribute, std::vector<uint8_t>& encoded, std::string_view place,
                 OmissionLog& omissions);

} // namespace treescan::client::entries
