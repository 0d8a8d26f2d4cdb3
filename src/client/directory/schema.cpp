#include "client/directory/schema.h"

#include <unordered_set>

namespace treescan::client {

namespace {

// Appends the names of items that list does not hold yet; seen holds the folded names of list.
void AppendNew(std::vector<std::string>& list, std::unordered_set<std::string>& seen,
               const std::vector<std::string>& items) {
    for (const std::string& item : items) {
        if (seen.insert(FoldName(item)).second)
            list.push_back(item);
    }
}

} // namespace

const AttributeDef* Schema::FindAttribute(std::string_view name) const {
    auto found = attributeIndex.find(name);
    return found == attributeIndex.end() ? nullptr : &attributes[found->second];
}

const ClassDef* Schema::FindClass(std::string_view name) const {
    auto found = classIndex.find(name);
    return found == classIndex.end() ? nullptr : &classes[found->second];
}

ClassDef Schema::Expanded(const ClassDef& cls) const {
    ClassDef expanded;
    expanded.name = cls.name;
    expanded.flags = cls.flags;
    std::unordered_set<std::string> seen[5];
    std::unordered_set<std::string> visited;
    // Depth first, own items before inherited ones: a class is expanded when it is taken off
    // the stack, and its super classes go on in reverse so that the first comes off first.
    std::vector<const ClassDef*> pending{&cls};
    while (!pending.empty()) {
        const ClassDef* current = pending.back();
        pending.pop_back();
        if (!visited.insert(FoldName(current->name)).second)
            continue;
        AppendNew(expanded.super, seen[0], current->super);
        AppendNew(expanded.containment, seen[1], current->containment);
        AppendNew(expanded.naming, seen[2], current->naming);
        AppendNew(expanded.mandatory, seen[3], current->mandatory);
        AppendNew(expanded.optional, seen[4], current->optional);
        for (auto super = current->super.rbegin(); super != current->super.rend(); ++super) {
            if (const ClassDef* def = FindClass(*super))
                pending.push_back(def);
        }
    }
    // An attribute one class makes mandatory and another allows (AD's cn: a MAY of top, a MUST
    // of person) is mandatory, and listed once.
    std::erase_if(expanded.optional,
                  [&](const std::string& item) { return seen[3].contains(FoldName(item)); });
    return expanded;
}

} // namespace treescan::client
