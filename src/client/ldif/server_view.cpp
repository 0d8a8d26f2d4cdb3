/*
 * Fills in the attributes a server would compute for a record before the entry is handed on.
 * Complete looks only at the held attributes, takes objectClass from them and asks
 * StructuralClass, which answers from the kept lists or has StructuralOf work it out by walking
 * superclasses with IsSubclass. The kept answers and their key are mutable members, so even these
 * const calls change shared state, and two threads must not use one view at once.
 */
#include "client/ldif/server_view.h"

#include <algorithm>
#include <vector>

namespace treescan::client::ldif {

ServerView::ServerView(const entries::LdapSchema& schema) : schema_(schema) {}

bool ServerView::IsSubclass(const ClassDef& cls, const ClassDef& of) const {
    std::vector<const ClassDef*> pending{&cls};
    // The step limit ends the walk if superclass links form a cycle: with 3 classes in the schema,
    // at most 4 are looked at.
    for (size_t steps = 0; !pending.empty() && steps <= schema_.schema.classes.size(); ++steps) {
        const ClassDef* next = pending.back();
        pending.pop_back();
        // A class counts as a subclass of itself here, so StructuralOf has to leave the candidate
        // out of its own comparison.
        if (next == &of)
            return true;
        for (const std::string& super : next->super) {
            if (const ClassDef* found = schema_.schema.FindClass(super))
                pending.push_back(found);
        }
    }
    return false;
}

std::string_view ServerView::StructuralClass(const entries::EntryAttribute* classes) const {
    if (classes == nullptr)
        return {};
    // Entries share a few lists of classes: each list's answer is worked out once.
    classesKey_.clear();
    for (const std::string& value : classes->values)
        entries::AppendKeyPart(classesKey_, value);
    return structuralOf_.Get(classesKey_, [&] { return StructuralOf(*classes); });
}

std::string ServerView::StructuralOf(const entries::EntryAttribute& classes) const {
    std::vector<const ClassDef*> structural;
    for (const std::string& value : classes.values) {
        const ClassDef* cls = schema_.schema.FindClass(value);
        if (cls != nullptr && (cls->flags & DS_EFFECTIVE_CLASS) != 0)
            structural.push_back(cls);
    }
    // If person and inetOrgPerson both carry the flag and the second derives from the first,
    // person is passed over and inetOrgPerson returned. Of two unrelated classes, the one listed
    // first wins.
    for (const ClassDef* candidate : structural) {
        const bool derived =
            std::any_of(structural.begin(), structural.end(), [&](const ClassDef* other) {
                return other != candidate && IsSubclass(*other, *candidate);
            });
        if (!derived)
            return candidate->name;
    }
    return {};
}

void ServerView::Complete(std::string_view dn, bool hasChildren, entries::Entry& entry, size_t held,
                          const std::function<bool(std::string_view type)>* wanted) const {
    auto find = [&](std::string_view type) -> const entries::EntryAttribute* {
        // Slots from held on may hold leftovers of an earlier entry, so they must not count as
        // present.
        for (size_t i = 0; i < held; ++i) {
            if (NamesEqual(entry.attributes[i].description, type))
                return &entry.attributes[i];
        }
        return nullptr;
    };
    auto adds = [&](std::string_view type) {
        return (wanted == nullptr || (*wanted)(type)) && find(type) == nullptr;
    };
    size_t used = held;
    // Growing the vector can move its elements, so a pointer from find must not be used after an
    // add. With 5 held and two additions, used ends at 7 and the final resize drops the rest.
    auto add = [&](std::string_view type, std::string_view value) {
        if (used == entry.attributes.size())
            entry.attributes.emplace_back();
        entries::EntryAttribute& attribute = entry.attributes[used++];
        attribute.description.assign(type);
        attribute.values.resize(1);
        attribute.values[0].assign(value);
    };
    if (adds("structuralObjectClass")) {
        std::string_view structural = StructuralClass(find("objectClass"));
        if (!structural.empty())
            add("structuralObjectClass", structural);
    }
    if (adds("entryDN"))
        add("entryDN", dn);
    if (adds("hasSubordinates"))
        add("hasSubordinates", hasChildren ? "TRUE" : "FALSE");
    entry.attributes.resize(used);
}

} // namespace treescan::client::ldif
