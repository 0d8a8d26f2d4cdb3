// The attribute entries of read and search results: the attribute's name, its syntax, the
// number of its values in this result, and (for information type 1) the values, each as a
// byte string holding EncodeValue's encoding. An attribute whose values do not all fit ends the
// result and appears again in the next one with the rest.
#pragma once

#include "client/core/buffer.h"
#include "client/directory/directory_types.h"
#include "client/ops/state/iteration_table.h"

#include <span>
#include <string_view>
#include <vector>

namespace treescan::client {

// The attributes of an object that hold values: all of them in the object's order, or those
// named, in the order named, each once (names compare without regard to ASCII case); in place
// of what selection held (its storage is reused).
void SelectAttributes(std::span<const Attribute> attributes, bool all,
                      std::span<const std::string_view> names, std::vector<size_t>& selection);

enum class Packed {
    All,     // every selected attribute from the cursor on went in
    Part,    // some went in; the cursor says where the next result goes on
    Nothing, // not even the first attribute (with one value) fits
};

// Appends attribute entries from the cursor on, advancing it; entries counts those appended.
Packed PackAttributes(std::span<const Attribute> attributes, std::span<const size_t> selection,
                      uint32_t infoType, AttributeCursor& cursor, ByteWriter& writer,
                      uint32_t& entries);

} // namespace treescan::client
