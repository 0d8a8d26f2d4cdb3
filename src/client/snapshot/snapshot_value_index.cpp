/*
 * Reduces attribute values and filter values to the same comparable strings and looks up which
 * objects hold one. Stored values pass through the FilterValue overload, so both sides of a
 * comparison are built by the same rules. Find takes Object Class from per-class lists and other
 * attributes from a map that HoldersOf fills in one pass over the objects. Both caches fill on
 * first request and are not refreshed afterwards.
 */
#include "client/snapshot/snapshot_value_index.h"

#include "client/core/value_codec.h"

#include <string_view>

namespace treescan::client {

namespace {

// A distinguished name that resolves becomes its object's folded full name, so different spellings
// of one object give one key. One that does not resolve is folded as plain text and still matches
// an equal spelling.
std::string ComparableText(const SnapshotModel& directory, uint32_t syntax, std::string_view text) {
    if (syntax == SYN_CE_STRING)
        return std::string(text);
    if (syntax == SYN_DIST_NAME) {
        size_t object = directory.Resolve(text);
        if (object != NO_OBJECT)
            return FoldName(directory.objects[object].fullName);
    }
    return FoldName(text);
}

} // namespace

std::optional<std::string> ComparableValue(const SnapshotModel& directory, uint32_t syntax,
                                           const FilterValue& value) {
    if (auto* text = std::get_if<std::string>(&value)) {
        if (IsTextSyntax(syntax)) {
            // The prefix keeps kinds apart: the text "5" becomes "T5", the number 5 "N5".
            std::string comparable(1, 'T');
            comparable += ComparableText(directory, syntax, *text);
            return comparable;
        }
    } else if (IsNumberSyntax(syntax)) {
        uint32_t number = std::get<uint32_t>(value);
        std::string comparable(1, 'N');
        // A boolean counts as true for any nonzero number, so 1 and 255 both give "N1".
        comparable += std::to_string(syntax == SYN_BOOLEAN ? (number != 0) : number);
        return comparable;
    }
    return std::nullopt;
}

std::optional<std::string> ComparableValue(const SnapshotModel& directory, uint32_t syntax,
                                           const Value& value) {
    if (auto* text = std::get_if<TextValue>(&value))
        return ComparableValue(directory, syntax, FilterValue(text->text));
    if (auto* number = std::get_if<NumberValue>(&value))
        return ComparableValue(directory, syntax, FilterValue(number->number));
    return std::nullopt;
}

ValueIndex::ValueIndex(const SnapshotModel& directory) : directory_(directory) {}

const ValueIndex::Holders& ValueIndex::HoldersOf(std::string_view attribute) {
    // The entry is made before the scan, so an attribute without holders is scanned once and then
    // answered from its empty map.
    auto [entry, added] = attributes_.try_emplace(FoldName(attribute));
    Holders& holders = entry->second;
    if (!added)
        return holders;
    for (size_t i = 0; i < directory_.objects.size(); ++i) {
        std::optional<Attribute> held = directory_.FindAttribute(i, attribute);
        if (!held)
            continue;
        for (const Value& value : held->values) {
            auto comparable = ComparableValue(directory_, held->syntax, value);
            if (!comparable)
                continue;
            std::vector<size_t>& objects = holders[*comparable];
            // Objects come in ascending order, so looking at the last entry is enough to list an
            // object once when two of its values fold alike.
            if (objects.empty() || objects.back() != i)
                objects.push_back(i);
        }
    }
    return holders;
}

// A comparable class name is its folded text after the 'T' of a text.
const std::vector<size_t>& ValueIndex::ObjectsOfClass(const std::string& comparable) {
    auto [entry, added] = classes_.try_emplace(comparable);
    if (added)
        entry->second = directory_.ObjectsOfClass(std::string_view(comparable).substr(1));
    return entry->second;
}

const std::vector<size_t>* ValueIndex::Find(std::string_view attribute,
                                            const std::string& comparable) {
    const AttributeDef* def = directory_.schema.FindAttribute(attribute);
    if (def && def->syntax == SYN_CLASS_NAME && NamesEqual(def->name, "Object Class")) {
        const std::vector<size_t>& objects = ObjectsOfClass(comparable);
        // An empty class list stays cached but is reported as null, like a value missing from the
        // map below.
        return objects.empty() ? nullptr : &objects;
    }
    const Holders& holders = HoldersOf(attribute);
    auto found = holders.find(comparable);
    return found == holders.end() ? nullptr : &found->second;
}

} // namespace treescan::client
