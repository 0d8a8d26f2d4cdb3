// Entries set aside in an unnamed temporary file (gone when closed, never seen by another
// process), so that a listing too large to hold can be served in another order than it came.
#pragma once

#include "client/entries/ldap_entry.h"
#include "platform/client_sdk.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace treescan::client::entries {

class SpillFile {
  public:
    // Appends entry; offset is where Read finds it again. ERR_SYSTEM_ERROR when the file cannot
    // be made or written.
    DSCCODE Append(const Entry& entry, uint64_t& offset);
    // The entry appended at offset.
    DSCCODE Read(uint64_t offset, Entry& entry);

  private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    uint64_t end_ = 0;
    uint64_t position_ = 0; // of the stream, when it last read a whole record
    bool writing_ = true;   // the stream's last operation was a write
    std::string record_;    // the record written or read last
};

} // namespace treescan::client::entries
