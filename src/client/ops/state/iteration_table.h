// Iteration handles: where a listing, read, schema read, search or partition listing that did
// not fit one result buffer goes on. The states stay in the client, keyed by the handle handed
// to the caller; -1 stands before the first and after the last portion.
#pragma once

#include "client/core/filter.h"
#include "client/directory/directory.h"
#include "client/ops/state/class_def_replies.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace treescan::client {

// Which attribute, and which of its values, goes into the next result.
struct AttributeCursor {
    size_t attr = 0;  // index into the selected attributes
    size_t value = 0; // index into that attribute's values
};

struct ListIteration {
    ObjectId object = kNoObject;
    Continuation page; // the page of children being delivered
    size_t child = 0;  // index into that page
};

struct ReadIteration {
    ObjectId object = kNoObject;
    uint32_t infoType = 0;
    std::vector<size_t> attributes; // indices into the object's attributes, in delivery order
    AttributeCursor next;
};

struct SchemaIteration {
    bool classes = false; // class definitions, else attribute definitions
    uint32_t infoType = 0;
    std::vector<size_t> definitions; // indices into the schema's lists, in delivery order
    size_t next = 0;
    ClassItemsPlace items; // of definitions[next], when a portion held only part of its items
};

struct SearchIteration {
    ObjectId base = kNoObject;
    FilterNode filter;
    Continuation candidates; // the objects still to examine
    uint32_t infoType = 0;
    bool allAttrs = false;
    std::vector<std::string> attrNames; // when not all attributes
    std::optional<ObjectId> current;    // an object whose attributes did not all fit
    AttributeCursor next;               // of that object
};

struct PartitionIteration {
    ServerId server = 0;
    size_t next = 0; // index into its partitions
};

using IterationState = std::variant<ListIteration, ReadIteration, SchemaIteration, SearchIteration,
                                    PartitionIteration>;

class IterationTable {
  public:
    // The state of a handle if it holds one of that kind, else null.
    template <typename T> T* Find(int32_t handle) {
        auto found = states_.find(handle);
        return found == states_.end() ? nullptr : std::get_if<T>(&found->second);
    }
    int32_t Store(IterationState state);
    void Erase(int32_t handle) { states_.erase(handle); }

  private:
    std::unordered_map<int32_t, IterationState> states_;
    int32_t next_ = 1;
};

} // namespace treescan::client
