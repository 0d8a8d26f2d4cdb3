// An export's entries as a read of the server gives them (the LDAP source asks for every
// attribute, entries::kEntryAttributes): every attribute of the record is kept, and those the
// server computes are added as slapd computes them when the export does not hold them:
// entryDN, hasSubordinates and structuralObjectClass.
#pragma once

#include "client/directory/directory_types.h"
#include "client/entries/kept_answers.h"
#include "client/entries/ldap_entry.h"
#include "client/entries/ldap_schema.h"

#include <functional>
#include <string>
#include <string_view>

namespace treescan::client::ldif {

class ServerView {
  public:
    explicit ServerView(const entries::LdapSchema& schema);

    // Adds what the server computes to the first held attributes of entry (the record's own),
    // and cuts the attributes after them, whose storage the additions reuse; dn as the server
    // spells it. With wanted, only the attributes whose type it accepts.
    void Complete(std::string_view dn, bool hasChildren, entries::Entry& entry, size_t held,
                  const std::function<bool(std::string_view type)>* wanted = nullptr) const;

  private:
    // How many lists of object classes have their structural class kept.
    static constexpr size_t kKeptClassLists = 64;

    // The structural class of an entry's objectClass values (classes, null when it has none):
    // the one no other of them derives from; empty when they name none. Valid until the next
    // call.
    std::string_view StructuralClass(const entries::EntryAttribute* classes) const;
    std::string StructuralOf(const entries::EntryAttribute& classes) const;
    bool IsSubclass(const ClassDef& cls, const ClassDef& of) const;

    const entries::LdapSchema& schema_;
    // The structural class of lists of classes, by their values; the key being looked up.
    mutable entries::KeptAnswers<std::string> structuralOf_{kKeptClassLists};
    mutable std::string classesKey_;
};

} // namespace treescan::client::ldif
