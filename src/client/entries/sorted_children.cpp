#include "client/entries/sorted_children.h"

#include <algorithm>

namespace treescan::client::entries {

DSCCODE SortedChildren::Keep(Entry&& entry) {
    Child child;
    child.key = keyOf_(entry);
    if (heldOnly_) {
        child.held = held_.size();
        held_.push_back(std::move(entry));
    } else if (rereads_ != nullptr) {
        child.dn = std::move(entry.dn);
    } else if (DSCCODE code = spill_.Append(entry, child.offset)) {
        return code;
    }
    children_.push_back(std::move(child));
    return 0;
}

SortedChildren::SortedChildren(const std::vector<std::string>& dns, size_t pageSize,
                               const KeyOf& keyOf, EntrySource& rereads)
    : rereads_(&rereads), read_(true), heldOnly_(false), pageSize_(std::max<size_t>(pageSize, 1)) {
    children_.reserve(dns.size());
    Entry named;
    for (const std::string& dn : dns) {
        named.dn = dn;
        Child child;
        child.key = keyOf(named);
        child.dn = dn;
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
    pageSize_ = std::max<size_t>(page.size(), 1);
    heldOnly_ = done;
    // More than one page: the first page joins the others out of memory.
    for (Entry& entry : page) {
        if (DSCCODE code = Keep(std::move(entry)))
            return code;
    }
    while (!done) {
        if (DSCCODE code = listing_->Next(page, done)) {
            failure_ = code;
            break;
        }
        for (Entry& entry : page) {
            if (DSCCODE code = Keep(std::move(entry)))
                return code;
        }
    }
    short_ = listing_->Short();
    if (!short_ && failure_ == 0)
        count_ = static_cast<uint32_t>(children_.size());
    listing_.reset();
    std::stable_sort(children_.begin(), children_.end(),
                     [](const Child& a, const Child& b) { return a.key < b.key; });
    return 0;
}

DSCCODE SortedChildren::TakeBack(const Child& child, Entry& entry) {
    if (heldOnly_) {
        entry = std::move(held_[child.held]);
        return 0;
    }
    if (rereads_ != nullptr)
        return rereads_->ReadEntry(child.dn, entry);
    return spill_.Read(child.offset, entry);
}

DSCCODE SortedChildren::Next(std::vector<Entry>& page, bool& done) {
    page.clear();
    done = false;
    if (!read_) {
        if (DSCCODE code = ReadAll())
            return code;
    }
    if (next_ == children_.size() && failure_ != 0)
        return failure_;
    const size_t end = std::min(children_.size(), next_ + pageSize_);
    page.resize(end - next_);
    for (size_t i = 0; next_ < end; ++i, ++next_) {
        if (DSCCODE code = TakeBack(children_[next_], page[i]))
            return code;
    }
    done = next_ == children_.size() && failure_ == 0;
    if (heldOnly_ && done)
        held_.clear();
    return 0;
}

} // namespace treescan::client::entries
