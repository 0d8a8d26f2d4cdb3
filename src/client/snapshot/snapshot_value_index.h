// The search index: for an attribute value that a filter can compare, the objects that hold it,
// in file order. "Object Class" values come from the model's class lists, one list per class
// asked for, so a search by class costs what it finds; another attribute is indexed when a
// search first asks for one of its values. Objects are stored in preorder, so a subtree's
// matches are a contiguous part of each list.
#pragma once

#include "client/core/filter.h"
#include "client/snapshot/snapshot_model.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace treescan::client {

// The value as the syntax compares it (texts of the case-ignore syntaxes folded, names
// resolved to the canonical full name), or none when a filter cannot compare it.
std::optional<std::string> ComparableValue(const SnapshotModel& directory, uint32_t syntax,
                                           const FilterValue& value);
std::optional<std::string> ComparableValue(const SnapshotModel& directory, uint32_t syntax,
                                           const Value& value);

class ValueIndex {
  public:
    // The index of a model that stays in place and unchanged while the index lives.
    explicit ValueIndex(const SnapshotModel& directory);

    // The objects holding the value (as ComparableValue gives it) in the attribute, in file
    // order; null when none does.
    const std::vector<size_t>* Find(std::string_view attribute, const std::string& comparable);

  private:
    using Holders = std::unordered_map<std::string, std::vector<size_t>>; // value -> objects

    const Holders& HoldersOf(std::string_view attribute);
    const std::vector<size_t>& ObjectsOfClass(const std::string& comparable);

    const SnapshotModel& directory_;
    std::unordered_map<std::string, Holders> attributes_; // folded attribute name -> holders
    Holders classes_;                                     // class names asked for
};

} // namespace treescan::client
