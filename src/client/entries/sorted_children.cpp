/*
 * Sorts a container's children by key and serves them in pages. The first Next drains the listing
 * through Keep, which stores each key and sets the entry aside in memory, as a DN to reread, or in
 * the spill file. The sorted children then lose their repeats, and TakeBack fetches the entries as
 * pages are asked for. heldOnly_ and rereads_ choose the store and must not change once an entry
 * is kept, because a child's place has meaning only in that store.
 */
#include "client/entries/sorted_children.h"

#include "client/entries/ldap_names.h"

#include <algorithm>
#include <cstring>

namespace treescan::client::entries {

DSCCODE SortedChildren::Keep(Entry&& entry) {
    Child child;
    child.key = StoreKey(keyOf_(entry));
    if (heldOnly_) {
        child.place = held_.size();
        held_.push_back(std::move(entry));
    } else if (rereads_ != nullptr) {
        child.place = dns_.size();
        dns_.push_back(std::move(entry.dn));
    } else if (DSCCODE code = spill_.Append(entry, child.place)) {
        return code;
    }
    children_.push_back(std::move(child));
    return 0;
}

SortedChildren::SortedChildren(const std::vector<std::string>& dns, size_t pageSize,
                               const KeyOf& keyOf, EntrySource& rereads)
    : rereads_(&rereads), read_(true), heldOnly_(false), pageSize_(std::max<size_t>(pageSize, 1)) {
    dns_ = dns;
    Entry named;
    for (const std::string& dn : dns) {
        named.dn = dn;
        Child child;
        child.key = StoreKey(keyOf(named));
        // The place is the index in dns_, fixed before the sort, so reordering the children leaves
        // dns_ untouched.
        child.place = children_.size();
        children_.push_back(std::move(child));
    }
    std::stable_sort(children_.begin(), children_.end(),
                     [](const Child& a, const Child& b) { return a.key < b.key; });
    count_ = static_cast<uint32_t>(children_.size());
}

DSCCODE SortedChildren::ReadAll() {
    read_ = true;
    std::vector<Entry> page;
    bool done = false;
    if (DSCCODE code = listing_->Next(page, done))
        return code;
    // At least 1, since a page size of 0 would make Next return empty pages without ever being
    // done.
    pageSize_ = std::max<size_t>(page.size(), 1);
    heldOnly_ = done;
    // More than one page: the first page joins the others out of memory.
    for (Entry& entry : page) {
        if (DSCCODE code = Keep(std::move(entry)))
            return code;
    }
    while (!done) {
        if (DSCCODE code = listing_->Next(page, done)) {
            // Kept rather than returned, so that Next can first serve the children already read.
            failure_ = code;
            break;
        }
        for (Entry& entry : page) {
            if (DSCCODE code = Keep(std::move(entry)))
                return code;
        }
    }
    short_ = listing_->Short();
    listing_.reset();
    // A stable sort leaves copies of an entry in listing order, which is why DropRepeats keeps the
    // one listed first.
    std::stable_sort(children_.begin(), children_.end(),
                     [](const Child& a, const Child& b) { return a.key < b.key; });
    if (DSCCODE code = DropRepeats())
        return code;
    if (!short_ && failure_ == 0)
        count_ = static_cast<uint32_t>(children_.size());
    return 0;
}

std::string_view SortedChildren::StoreKey(const std::string& key) {
    if (key.empty())
        return {};
    // The buffer frees nothing until it is destroyed, so the views in children_ stay valid while
    // the children are moved about.
    char* bytes = static_cast<char*>(keys_.allocate(key.size(), 1));
    std::memcpy(bytes, key.data(), key.size());
    return {bytes, key.size()};
}

DSCCODE SortedChildren::DnOf(const Child& child, std::string& dn) {
    if (heldOnly_) {
        dn = held_[child.place].dn;
        return 0;
    }
    if (rereads_ != nullptr) {
        dn = dns_[child.place];
        return 0;
    }
    Entry entry;
    if (DSCCODE code = spill_.Read(child.place, entry))
        return code;
    dn = std::move(entry.dn);
    return 0;
}

DSCCODE SortedChildren::DropRepeats() {
    // The next slot to fill. For keys a, b, b, c where both b are one entry, the second b is
    // skipped with kept at 2, c moves from 3 to 2, and the list shrinks to 3.
    size_t kept = 0;
    std::vector<std::string> seen; // DnKeys of one run of equal keys
    for (size_t run = 0; run < children_.size();) {
        size_t end = run + 1;
        while (end < children_.size() && children_[end].key == children_[run].key)
            ++end;
        seen.clear();
        for (size_t i = run; i < end; ++i) {
            // A child whose key is unique has no copy, which spares it the read that DnOf may
            // need.
            if (end - run > 1) {
                std::string dn;
                if (DSCCODE code = DnOf(children_[i], dn))
                    return code;
                std::string key = DnKey(dn).value_or(dn);
                if (std::find(seen.begin(), seen.end(), key) != seen.end())
                    continue;
                seen.push_back(std::move(key));
            }
            if (kept != i)
                children_[kept] = std::move(children_[i]);
            ++kept;
        }
        run = end;
    }
    children_.resize(kept);
    return 0;
}

DSCCODE SortedChildren::TakeBack(const Child& child, Entry& entry) {
    if (heldOnly_) {
        entry = std::move(held_[child.place]);
        return 0;
    }
    if (rereads_ != nullptr)
        return rereads_->ReadEntry(dns_[child.place], entry);
    return spill_.Read(child.place, entry);
}

DSCCODE SortedChildren::Next(std::vector<Entry>& page, bool& done) {
    page.clear();
    done = false;
    if (!read_) {
        if (DSCCODE code = ReadAll())
            return code;
    }
    // next_ no longer moves here, so each further call gives the same failure.
    if (next_ == children_.size() && failure_ != 0)
        return failure_;
    const size_t end = std::min(children_.size(), next_ + pageSize_);
    page.resize(end - next_);
    for (size_t i = 0; next_ < end; ++i, ++next_) {
        if (DSCCODE code = TakeBack(children_[next_], page[i]))
            return code;
    }
    // With a failure pending, done stays false even on the last page, so that the caller asks
    // again and receives it.
    done = next_ == children_.size() && failure_ == 0;
    if (heldOnly_ && done)
        held_.clear();
    return 0;
}

} // namespace treescan::client::entries
