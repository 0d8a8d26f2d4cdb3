// What a report lacks: the places a directory could not serve whole (a listing a server cut
// short, a container it could not list, a value cut to fit a result buffer), so that the report
// can say so rather than look complete.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace treescan::client {

// One place left out, why, and how many times (listings, values) for that place and reason.
struct Omission {
    std::string place;  // where: the LDAP DN of the entry or container
    std::string reason; // what was left out and why, e.g. "listing stopped by the size limit ..."
    uint32_t count = 0;

    bool operator==(const Omission&) const = default;
};

// The omissions of a run, in the order of their first record.
class OmissionLog {
  public:
    // Adds count to the omission of place and reason, recording it when it is new.
    void Record(std::string_view place, std::string_view reason, uint32_t count = 1);
    // Records place and reason once: a repeat (the same entry read again) adds nothing.
    void RecordOnce(std::string_view place, std::string_view reason, uint32_t count = 1);

    std::span<const Omission> All() const { return omissions_; }

  private:
    Omission* Find(std::string_view place, std::string_view reason);

    std::vector<Omission> omissions_;
};

} // namespace treescan::client
