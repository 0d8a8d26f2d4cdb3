// Reads a directory snapshot (YAML) into the directory model, straight from libyaml's events.
#pragma once

#include "client/snapshot/snapshot_model.h"

#include <string>
#include <string_view>

namespace treescan::client {

// Parses a snapshot. On failure returns false and sets error to one line,
// "source:line:column: what is wrong", and leaves directory empty.
bool LoadSnapshot(std::string_view text, std::string_view sourceName, SnapshotModel& directory,
                  std::string& error);

// Texts compiled into the program.
extern const std::string_view kSampleSnapshot; // the sample network served without DS_DIRECTORY
extern const std::string_view kBaseSchema;     // the standard base schema

} // namespace treescan::client
