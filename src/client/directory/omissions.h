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
    std::string place;  // where: the full name of the object or container
    std::string reason; // what was left out and why, e.g. "listing stopped by the size limit ..."
    uint32_t count = 0; // objects or values left out; 0 when not known

    bool operator==(const Omission&) const = default;
};

// The omissions of a run, in the order of their first record.
class OmissionLog {
  public:
    // Adds count (objects or values left out; 0 when not known) to the omission of place and
    // reason, recording it when it is new.
    void Record(std::string_view place, std::string_view reason, uint32_t count);
    // Records place and reason once: a repeat (the same entry read again) adds nothing.
    void RecordOnce(std::string_view place, std::string_view reason, uint32_t count);
    // Changes with every record, so that a view made of the log can tell it is out of date.
    uint64_t Version() const { return version_; }

    std::span<const Omission> All() const { return omissions_; }

  private:
    Omission* Find(std::string_view place, std::string_view reason);

    std::vector<Omission> omissions_;
    uint64_t version_ = 0;
};

} // namespace treescan::client
