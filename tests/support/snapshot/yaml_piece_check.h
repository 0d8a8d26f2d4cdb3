// The promise of the parse in pieces, checked against libyaml's parse of the whole text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace treescan::client {

struct PieceCheck {
    std::string difference;   // empty: the parse in pieces gave libyaml's events, or gave up
    bool wentThrough = false; // the parse in pieces reached the end of the stream
};

// Parses text in pieces of about pieceBytes with the given workers and, event by event, with
// libyaml alone. The parse in pieces may give up at any event: the loader then reads the text
// on one thread, whatever it was handed before. What it must not do is reach the end of the
// stream after an event that is not libyaml's (its type, its start line and column but for
// collection ends, a scalar's value, style and implicit flags, a collection's style, anchors
// and tags) or where libyaml fails.
PieceCheck CheckPieces(std::string_view text, size_t pieceBytes, unsigned workers);

// The same with the pieces planned from another text, as of a file that changed between the
// reading of its lines and the parse: the events that count are libyaml's of text, as read.
PieceCheck CheckPieces(std::string_view text, size_t pieceBytes, unsigned workers,
                       std::string_view planned);

} // namespace treescan::client
