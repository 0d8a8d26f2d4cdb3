#include "client/entries/record_cache.h"

#include <algorithm>

namespace treescan::client::entries {

namespace {

// How many entries read by themselves (not by a listing) are kept.
constexpr size_t kRecentReads = 8;

// How many dropped records are kept for the storage of the records built next: about two
// pages of a listing, which a walk drops and builds at a time.
constexpr size_t kSpareRecords = 512;

} // namespace

std::unique_ptr<EntryRecord> RecordCache::NewRecord() {
    if (spare_.empty())
        return std::make_unique<EntryRecord>();
    std::unique_ptr<EntryRecord> record = std::move(spare_.back());
    spare_.pop_back();
    // Only the storage of the attributes is lent; everything else starts afresh.
    std::vector<Attribute> attributes = std::move(record->attributes);
    *record = EntryRecord{};
    record->attributes = std::move(attributes);
    return record;
}

void RecordCache::Hold(ObjectId id, std::unique_ptr<EntryRecord> record) {
    std::unique_ptr<EntryRecord>& held = records_[id];
    if (held)
        Release(id, *held);
    loaded_ = nullptr;
    idOfName_[record->fullName] = id;
    held = std::move(record);
}

const EntryRecord* RecordCache::HoldRoot(std::unique_ptr<EntryRecord> record) {
    return records_.emplace(0, std::move(record)).first->second.get();
}

void RecordCache::Release(ObjectId id, const EntryRecord& record) {
    if (auto named = idOfName_.find(record.fullName);
        named != idOfName_.end() && named->second == id)
        idOfName_.erase(named);
}

void RecordCache::Unpin(std::span<const ObjectId> ids) {
    for (ObjectId id : ids) {
        auto found = pins_.find(id);
        if (--found->second == 0) {
            pins_.erase(found);
            released_.push_back(id);
        }
    }
}

void RecordCache::KeepRecent(ObjectId object) {
    if (auto held = std::find(recent_.begin(), recent_.end(), object); held != recent_.end()) {
        recent_.erase(held);
        recent_.push_back(object);
        return;
    }
    recent_.push_back(object);
    Pin(object);
    if (recent_.size() > kRecentReads) {
        Unpin({&recent_.front(), 1});
        recent_.pop_front();
    }
}

void RecordCache::Evict(std::deque<ObjectId>& dropped) {
    if (!released_.empty())
        loaded_ = nullptr;
    for (ObjectId id : released_) {
        if (pins_.contains(id))
            continue;
        dropped.push_back(id);
        if (auto found = records_.find(id); found != records_.end()) {
            Release(id, *found->second);
            if (spare_.size() < kSpareRecords)
                spare_.push_back(std::move(found->second));
            records_.erase(found);
        }
    }
    released_.clear();
}

void RecordCache::SetCount(ObjectId id, uint32_t subordinates) {
    if (auto found = records_.find(id); found != records_.end() && found->second->countPending) {
        found->second->subordinates = subordinates;
        found->second->countPending = false;
    }
}

} // namespace treescan::client::entries
