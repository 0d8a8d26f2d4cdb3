#include "client/directory/snapshot_value_index.h"

#include "client/value_codec.h"

#include <string_view>

namespace treescan::client {

namespace {

// A name that resolves becomes the folded full name of its object, so different spellings of it
// compare equal; one that does not resolve is only folded.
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

std::string Key(std::string_view attribute, const std::string& comparable) {
    std::string key = FoldName(attribute);
    key.push_back('\0');
    key += comparable;
    return key;
}

} // namespace

// The leading letter keeps the kinds apart: the text "1" becomes "T1" and the number 1 becomes
// "N1". Any nonzero boolean becomes "N1".
std::optional<std::string> ComparableValue(const SnapshotModel& directory, uint32_t syntax,
                                           const FilterValue& value) {
    if (auto* text = std::get_if<std::string>(&value)) {
        if (IsTextSyntax(syntax)) {
            std::string comparable(1, 'T');
            comparable += ComparableText(directory, syntax, *text);
            return comparable;
        }
    } else if (IsNumberSyntax(syntax)) {
        uint32_t number = std::get<uint32_t>(value);
        std::string comparable(1, 'N');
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

ValueIndex::ValueIndex(const SnapshotModel& directory) : subtreeEnd_(directory.objects.size()) {
    for (size_t i = 0; i < directory.objects.size(); ++i) {
        for (const Attribute& attribute : directory.objects[i].attributes) {
            for (const Value& value : attribute.values) {
                auto comparable = ComparableValue(directory, attribute.syntax, value);
                if (!comparable)
                    continue;
                std::vector<size_t>& holders = holders_[Key(attribute.name, *comparable)];
                if (holders.empty() || holders.back() != i)
                    holders.push_back(i);
            }
        }
    }
    for (size_t i = directory.objects.size(); i-- > 0;) {
        const std::vector<size_t>& children = directory.objects[i].children;
        subtreeEnd_[i] = children.empty() ? i + 1 : subtreeEnd_[children.back()];
    }
}

const std::vector<size_t>* ValueIndex::Find(std::string_view attribute,
                                            const std::string& comparable) const {
    auto found = holders_.find(Key(attribute, comparable));
    return found == holders_.end() ? nullptr : &found->second;
}

} // namespace treescan::client
