/*
 * Tests objects against a filter tree and narrows down which objects a search has to test. Matches
 * walks the tree recursively for one object, while IndexedCandidates looks for an Equals whose
 * holders the value index can list. That list may hold too many objects, because the other
 * operands of an And are not applied to it, so each candidate still has to go through Matches.
 */
#include "client/snapshot/snapshot_filter_match.h"

#include <algorithm>

namespace treescan::client {

namespace {

bool HoldsValue(const SnapshotModel& directory, size_t object, const FilterNode& filter) {
    std::optional<Attribute> attribute = directory.FindAttribute(object, filter.attribute);
    if (!attribute)
        return false;
    // Both sides are compared in the form the attribute's syntax gives. A filter value without
    // such a form must end here, or its empty optional would equal that of a stored value that has
    // none either.
    auto wanted = ComparableValue(directory, attribute->syntax, filter.value);
    if (!wanted)
        return false;
    return std::any_of(attribute->values.begin(), attribute->values.end(), [&](const Value& v) {
        return ComparableValue(directory, attribute->syntax, v) == wanted;
    });
}

} // namespace

bool Matches(const SnapshotModel& directory, size_t object, const FilterNode& filter) {
    switch (filter.kind) {
    case FilterNode::Kind::Equals:
        return HoldsValue(directory, object, filter);
    case FilterNode::Kind::Present: {
        std::optional<Attribute> attribute = directory.FindAttribute(object, filter.attribute);
        return attribute && !attribute->values.empty();
    }
    case FilterNode::Kind::And:
        // With no operands an And holds and an Or does not.
        return std::all_of(filter.operands.begin(), filter.operands.end(),
                           [&](const FilterNode& f) { return Matches(directory, object, f); });
    case FilterNode::Kind::Or:
        return std::any_of(filter.operands.begin(), filter.operands.end(),
                           [&](const FilterNode& f) { return Matches(directory, object, f); });
    case FilterNode::Kind::Not:
        // Needs one operand, and also holds for an object that lacks the attribute its operand
        // tests.
        return !Matches(directory, object, filter.operands.front());
    }
    return false;
}

const std::vector<size_t>* IndexedCandidates(const SnapshotModel& directory, ValueIndex& index,
                                             const FilterNode& filter) {
    // Static because its address is returned: an empty list means that nothing can match, whereas
    // null asks for a scan.
    static const std::vector<size_t> kNone;
    if (filter.kind == FilterNode::Kind::Equals) {
        const AttributeDef* def = directory.schema.FindAttribute(filter.attribute);
        auto comparable =
            def ? ComparableValue(directory, def->syntax, filter.value) : std::nullopt;
        const std::vector<size_t>* holders =
            comparable ? index.Find(filter.attribute, *comparable) : nullptr;
        return holders ? holders : &kNone;
    }
    if (filter.kind != FilterNode::Kind::And)
        return nullptr;
    const std::vector<size_t>* smallest = nullptr;
    for (const FilterNode& operand : filter.operands) {
        const std::vector<size_t>* candidates = IndexedCandidates(directory, index, operand);
        // Every match of an And lies in each operand's list, so the shortest will do: of lists of
        // 500 and 3 objects, the 3 are tested. Operands that give null are passed over.
        if (candidates && (!smallest || candidates->size() < smallest->size()))
            smallest = candidates;
    }
    return smallest;
}

} // namespace treescan::client
