// The records an entry directory holds, by id and by full name. A record is held while
// something refers to it: a naming context, a page or the container children of a listing on
// the walk's path, a recent read. Pins count those references; a record whose count falls to 0
// is dropped by the next Evict, and its storage serves the records made after it.
#pragma once

#include "client/directory/directory_types.h"
#include "client/entries/entry_mapping.h"

#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace treescan::client::entries {

class RecordCache {
  public:
    // The record held for id; null when none.
    const EntryRecord* Find(ObjectId id) const {
        auto found = records_.find(id);
        return found == records_.end() ? nullptr : found->second.get();
    }
    // The id of the record held under this full name; kNoObject when none.
    ObjectId Named(std::string_view fullName) const {
        auto found = idOfName_.find(fullName);
        return found == idOfName_.end() ? kNoObject : found->second;
    }

    // An empty record, with the storage of a dropped one when there is one.
    std::unique_ptr<EntryRecord> NewRecord();
    // Holds the record of id, in place of the one held before, under its full name.
    void Hold(ObjectId id, std::unique_ptr<EntryRecord> record);
    // Holds the record of the root, which is known by its name without a record: under none.
    const EntryRecord* HoldRoot(std::unique_ptr<EntryRecord> record);

    // Whether a record of id is held or something refers to id.
    bool Refers(ObjectId id) const { return pins_.contains(id) || records_.contains(id); }

    void Pin(ObjectId id) { ++pins_[id]; }
    void Unpin(std::span<const ObjectId> ids);
    // Pins object as one of the last few read by themselves, unpinning the one read longest
    // ago when there are more.
    void KeepRecent(ObjectId object);
    // Drops the records released since the last call that nothing refers to again, and adds
    // their ids, and those released that held no record, to dropped.
    void Evict(std::deque<ObjectId>& dropped);
    // Sets the subordinate count of the record held for id, when one is held and its count was
    // still to be found (EntryRecord::countPending).
    void SetCount(ObjectId id, uint32_t subordinates);

    // The record found last (SetLoaded) when it is of id and still held; else null. The tool
    // asks for the attributes of one object many times in a row.
    const EntryRecord* Loaded(ObjectId id) const {
        return loaded_ && id == loadedId_ ? loaded_ : nullptr;
    }
    void SetLoaded(ObjectId id, const EntryRecord* record) {
        loadedId_ = id;
        loaded_ = record;
    }

  private:
    // Hashes a name, so that a map keyed by std::string is searched with a std::string_view.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };

    // Forgets the name of the held record of id before it is dropped.
    void Release(ObjectId id, const EntryRecord& record);

    std::unordered_map<ObjectId, std::unique_ptr<EntryRecord>> records_;
    std::vector<std::unique_ptr<EntryRecord>> spare_; // dropped records whose storage serves again
    // The full name of every record held: the ids Resolve finds without converting the name.
    std::unordered_map<std::string, ObjectId, NameHash, std::equal_to<>> idOfName_;
    std::unordered_map<ObjectId, uint32_t> pins_;
    std::vector<ObjectId> released_; // ids whose pins fell to 0, for Evict
    std::deque<ObjectId> recent_;    // the last objects read by themselves
    ObjectId loadedId_ = kNoObject;
    const EntryRecord* loaded_ = nullptr; // until a record is held or dropped
};

} // namespace treescan::client::entries
