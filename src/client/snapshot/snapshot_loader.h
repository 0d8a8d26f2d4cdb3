// Reads a directory snapshot (YAML) into the directory model, straight from libyaml's events.
#pragma once

#include "client/snapshot/snapshot_model.h"
#include "client/snapshot/snapshot_text.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace treescan::client {

// How a large snapshot's YAML is parsed by several threads (parallel_yaml_parser.h).
struct YamlThreads {
    size_t fromBytes = 0;  // a text at least this long is parsed in pieces
    size_t pieceBytes = 0; // of about this length each
    unsigned workers = 0;  // parsing threads besides the loader's own; 0: the loader's only
};

// Pieces of 128 KiB from 4 MiB on, with a worker for each processor beyond the first, at most 6.
YamlThreads DefaultYamlThreads();

// The longest line a snapshot may hold: a longer one (a scalar of that size, which no value can
// use) is refused before it is parsed, so that its parse takes no memory out of proportion.
constexpr size_t kLongestLine = size_t{16} << 20;

// Parses a snapshot. On failure returns false and sets error to one line,
// "source:line:column: what is wrong", and leaves directory empty. The text is read through
// bounded buffers, more than once: its lines first, then its YAML, on several threads when it is
// large. A text parsed in pieces that fails in any way is read again on one thread, which gives
// the error. Running out of memory there throws std::bad_alloc, the model left empty, so that the
// caller answers it as it answers running out of memory anywhere.
bool LoadSnapshot(const SnapshotText& text, std::string_view sourceName, SnapshotModel& directory,
                  std::string& error, const YamlThreads& threads = DefaultYamlThreads());
bool LoadSnapshot(std::string_view text, std::string_view sourceName, SnapshotModel& directory,
                  std::string& error, const YamlThreads& threads = DefaultYamlThreads());

// Texts compiled into the program.
extern const std::string_view kSampleSnapshot; // the sample network served without DS_DIRECTORY
extern const std::string_view kBaseSchema;     // the standard base schema

} // namespace treescan::client
