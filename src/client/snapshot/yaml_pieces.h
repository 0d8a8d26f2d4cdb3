// Where a snapshot's text can be cut into pieces that libyaml parses apart, on other threads.
//
// A piece is a run of whole items of one block sequence: it starts at a line "- ..." whose "-"
// stands in column `indent`, and ends where the next such item of the same sequence begins or
// where the sequence ends (the first line, other than a blank or comment line, that starts left
// of `indent`, or in it without "- "). The cut is read from the lines alone, so it is only a
// proposal: ParallelYamlParser checks every piece against libyaml's own parse before it uses it.
#pragma once

#include "client/snapshot/snapshot_text.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace treescan::client {

struct YamlPiece {
    size_t begin = 0;     // byte offset of the piece's first line
    size_t end = 0;       // byte offset just past its last line
    size_t firstLine = 0; // zero-based number of its first line
    size_t lines = 0;     // the lines it spans
    size_t indent = 0;    // the column of its items' "-"
};

// Pieces of about pieceBytes each (a single item larger than that and holding no sequence of
// its own is a piece alone), in the order of the text; runs of items shorter than a quarter of
// pieceBytes are left out. None when the text has a line break other than "\n" or a NUL byte,
// which the line reading here would miss.
std::vector<YamlPiece> PlanYamlPieces(std::string_view text, size_t pieceBytes);

// What one reading of a text's lines finds.
struct TextSurvey {
    size_t bytes = 0;              // the text's length, once it is read to its end
    size_t tooLongLine = 0;        // the number (from 1) of the first line longer than the longest
    int failure = 0;               // the errno of a read that failed
    std::vector<YamlPiece> pieces; // as PlanYamlPieces gives them
};

// Reads text line by line, through a buffer of a MiB (more only for a line as long): stops at
// the first line longer than longestLine bytes, or at a read that fails; plans its pieces of
// about pieceBytes when that is not 0.
TextSurvey SurveyText(const SnapshotText& text, size_t longestLine, size_t pieceBytes);

} // namespace treescan::client
