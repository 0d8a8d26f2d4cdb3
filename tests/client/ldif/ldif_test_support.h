// LDIF texts written to scratch files and indexed, for the reader and schema tests.
#pragma once

#include "client/ldap/scratch_dir.h"
#include "client/ldif/ldif_reader.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace treescan::testing {

class LdifFiles {
  public:
    // Writes text to the file name in the scratch directory and gives its path.
    std::string Write(std::string_view name, std::string_view text) const;
    // The index of text written to "test.ldif"; none with the reader's message in error.
    std::optional<client::ldif::LdifReader>
    Index(std::string_view text, client::ldif::LdifOptions options, std::string& error) const;
    const ScratchDir& Dir() const { return dir_; }

  private:
    ScratchDir dir_;
};

// The entry, read, as lines "description: value" in order ("<error>" when it cannot be read).
std::vector<std::string> EntryLines(const client::ldif::LdifReader& reader, size_t entry);
// The DNs of entries.
std::vector<std::string> Dns(const client::ldif::LdifReader& reader,
                             std::span<const uint32_t> entries);

} // namespace treescan::testing
