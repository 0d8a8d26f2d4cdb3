// The children of one container served in the tool's name order, whatever order the source
// lists them in, so that the walk prints a container as one sorted run and a server and its
// export give the same report.
//
// The whole listing is read once at the first page: each child's sort key stays in memory; the
// entries themselves are held only when the listing was a single page of the source, and are
// otherwise set aside in a temporary file (or, from a source that rereads cheaply, read again
// by DN) and taken back page by page in key order. Children with equal keys keep the source's
// order. An entry the source listed more than once (a server that repeats itself, a listing read
// again from its start after a lost connection) is served once: its copies have equal keys, so
// only runs of equal keys are looked at for them, by their DnKeys; nothing is held per entry
// for that. A listing that fails part way serves what came before it, sorted, and then the
// failure.
#pragma once

#include "client/entries/entry_source.h"
#include "client/entries/spill_file.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace treescan::client::entries {

class SortedChildren final : public EntryCursor {
  public:
    using KeyOf = std::function<std::string(const Entry&)>;

    // listing's entries ordered by keyOf (byte order of the keys); rereads, when not null, is
    // the source that reads an entry again by its DN instead of the temporary file.
    SortedChildren(std::unique_ptr<EntryCursor> listing, KeyOf keyOf, EntrySource* rereads)
        : listing_(std::move(listing)), keyOf_(std::move(keyOf)), rereads_(rereads) {}
    // The children named by dns (more than a page of pageSize), ordered by keyOf of entries
    // holding only their DN, read from rereads by DN a page at a time: no entry is read for its
    // key.
    SortedChildren(const std::vector<std::string>& dns, size_t pageSize, const KeyOf& keyOf,
                   EntrySource& rereads);

    DSCCODE Next(std::vector<Entry>& page, bool& done) override;
    bool Short() const override { return short_; }
    // How many children the source listed, once the first page was asked for and the listing
    // was read whole without a failure or a stop; else none.
    std::optional<uint32_t> Count() const { return count_; }

  private:
    // Small, and its key packed with the others, as a container may hold millions.
    struct Child {
        std::string_view key; // in keys_
        uint64_t place = 0;   // in held_, in dns_ (rereads), or the offset in the spill file
    };

    // Reads the whole listing and sorts the children.
    DSCCODE ReadAll();
    // Sets entry aside as the next child.
    DSCCODE Keep(Entry&& entry);
    DSCCODE TakeBack(const Child& child, Entry& entry);
    // A copy of key in keys_.
    std::string_view StoreKey(const std::string& key);
    // The DN of a child kept.
    DSCCODE DnOf(const Child& child, std::string& dn);
    // Drops, from the children in key order, every later copy of an entry listed before.
    DSCCODE DropRepeats();

    std::unique_ptr<EntryCursor> listing_;
    KeyOf keyOf_;
    EntrySource* rereads_;
    bool read_ = false;
    bool heldOnly_ = true; // all entries are in held_
    std::vector<Entry> held_;
    std::vector<std::string> dns_; // of the children, for a reread
    SpillFile spill_;
    std::pmr::monotonic_buffer_resource keys_; // the children's keys, one after the other
    // In key order once read; in blocks, so that growing it never copies it whole.
    std::deque<Child> children_;
    size_t pageSize_ = 1;
    size_t next_ = 0;
    DSCCODE failure_ = 0; // of the listing, given after the children read before it
    bool short_ = false;  // the listing ended short (EntryCursor::Short)
    std::optional<uint32_t> count_;
};

} // namespace treescan::client::entries
