#include "client/ldif/server_view.h"

#include "client/ldap/ldap_session.h"

#include <algorithm>
#include <vector>

namespace treescan::client::ldif {

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool Asked(const ldap::LdapAttributeType& type) {
    for (const std::string& asked : ldap::kEntryAttributes) {
        for (const std::string& name : type.names) {
            if (NamesEqual(asked, name))
                return true;
        }
    }
    return false;
}

} // namespace

ServerView::ServerView(const ldap::LdapSchema& schema) : schema_(schema) {
    for (const ldap::LdapAttributeType& type : schema.attributeTypes) {
        if (!type.operational || Asked(type))
            continue;
        for (const std::string& name : type.names)
            dropped_.insert(Lower(name));
        dropped_.insert(type.oid);
    }
}

bool ServerView::Keeps(std::string_view type) const {
    return !dropped_.contains(Lower(type));
}

bool ServerView::IsSubclass(const ClassDef& cls, const ClassDef& of) const {
    std::vector<const ClassDef*> pending{&cls};
    for (size_t steps = 0; !pending.empty() && steps <= schema_.schema.classes.size(); ++steps) {
        const ClassDef* next = pending.back();
        pending.pop_back();
        if (next == &of)
            return true;
        for (const std::string& super : next->super) {
            if (const ClassDef* found = schema_.schema.FindClass(super))
                pending.push_back(found);
        }
    }
    return false;
}

std::string ServerView::StructuralClass(const ldap::Entry& entry) const {
    const ldap::Attribute* classes = ldap::FindAttribute(entry, "objectClass");
    if (classes == nullptr)
        return {};
    std::vector<const ClassDef*> structural;
    for (const std::string& value : classes->values) {
        const ClassDef* cls = schema_.schema.FindClass(value);
        if (cls != nullptr && (cls->flags & DS_EFFECTIVE_CLASS) != 0)
            structural.push_back(cls);
    }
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

void ServerView::Complete(std::string_view dn, bool hasChildren, ldap::Entry& entry) const {
    if (ldap::FindAttribute(entry, "structuralObjectClass") == nullptr) {
        std::string structural = StructuralClass(entry);
        if (!structural.empty())
            entry.attributes.push_back({"structuralObjectClass", {std::move(structural)}});
    }
    if (ldap::FindAttribute(entry, "entryDN") == nullptr)
        entry.attributes.push_back({"entryDN", {std::string(dn)}});
    if (ldap::FindAttribute(entry, "hasSubordinates") == nullptr)
        entry.attributes.push_back({"hasSubordinates", {hasChildren ? "TRUE" : "FALSE"}});
}

} // namespace treescan::client::ldif
