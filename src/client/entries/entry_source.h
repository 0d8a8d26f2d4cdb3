// Where the entries of an LDAP-shaped directory come from: a live server (ldap/) or an LDIF
// export (ldif/). The entry directory (entry_directory.h) serves the SDK's directory interface
// over any source, so names, schema mapping, object information and values are the same
// whichever source holds the entries.
//
// Every call returns 0 or a completion code (the source maps its own failures, e.g. LDAP result
// codes through ldap_codes.h). A source never hands back a silently short answer: a listing or a
// search it cannot finish is a failure, or it ends early with what it left out in the source's
// omission log (a server's limit, a server gone), so that the walk goes on and the report says
// what it lacks.
#pragma once

#include "client/core/filter.h"
#include "client/directory/omissions.h"
#include "client/entries/ldap_entry.h"
#include "client/entries/ldap_schema.h"
#include "client/entries/source_servers.h"
#include "platform/client_sdk.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace treescan::client::entries {

// A listing or a search read page by page; the source decides the page size.
class EntryCursor {
  public:
    virtual ~EntryCursor() = default;
    // The next page of entries into page (cleared first); done once the last page was given.
    virtual DSCCODE Next(std::vector<entries::Entry>& page, bool& done) = 0;
    // Whether the entries given so far end short of what the source holds: a limit or a server
    // gone stopped the listing, what it left out recorded in the omissions.
    virtual bool Short() const { return false; }
};

class EntrySource {
  public:
    virtual ~EntrySource() = default;

    // The source's name for messages (the URL, the file's path).
    virtual const std::string& Name() const = 0;
    // Whether reading an entry again costs about as little as keeping it (a file in memory, no
    // server): the directory then keeps no entries for later beyond the pages it serves.
    virtual bool CheapRereads() const { return false; }
    // The DNs of the entries right below dn, in the order ListChildren gives them, and the
    // number of entries a page of its listing holds, when the source has them without reading
    // the entries (an export's index); false when it has not.
    virtual bool ChildDns(const std::string& /*dn*/, std::vector<std::string>& /*dns*/,
                          size_t& /*pageSize*/) const {
        return false;
    }
    // The DNs of the naming contexts: the subordinates of [Root].
    virtual DSCCODE NamingContexts(std::vector<std::string>& contexts) = 0;
    // The schema definitions, read once.
    virtual DSCCODE Schema(entries::SubschemaTexts& texts) = 0;
    // Those definitions mapped, when the source has mapped them for itself (an export): the
    // directory copies them rather than mapping the texts again. Null when it has not.
    virtual const entries::LdapSchema* MappedSchema() const { return nullptr; }
    // The entry at dn; ERR_NO_SUCH_ENTRY when there is none.
    virtual DSCCODE ReadEntry(const std::string& dn, entries::Entry& entry) = 0;
    // The entries right below dn (never the root: its children are the naming contexts). Parts
    // of the tree held by another server (continuation references) are the source's to follow.
    // An entry may come more than once (a server that repeats itself, a listing read again
    // after a lost connection): the directory drops the repeats as it sorts the listing.
    virtual DSCCODE ListChildren(const std::string& dn, std::unique_ptr<EntryCursor>& cursor) = 0;
    // The number of entries right below dn, for entries whose server does not say it
    // (numSubordinates); costs no more than the names of the children.
    virtual DSCCODE CountChildren(const std::string& dn, uint32_t& count) = 0;
    // The entries at and below base (scope DS_SEARCH_ENTRY, _SUBORDINATES or _SUBTREE) that
    // match filter; attribute names in the filter are the SDK's ("Object Class" included). The
    // empty base is the root: its subordinates are the naming contexts and everything below.
    virtual DSCCODE Search(const std::string& base, uint32_t scope, const FilterNode& filter,
                           std::unique_ptr<EntryCursor>& cursor) = 0;

    // The servers that hold the source's naming contexts, as the directory publishes them
    // (source_servers.h), read once; none for a source without servers (an export).
    virtual DSCCODE Servers(std::vector<SourceServer>& servers) {
        servers.clear();
        return 0;
    }

    // What was left out so far, places being LDAP DNs. The directory over the source records
    // what it leaves out itself (values cut) in the same log.
    OmissionLog& Omissions() { return omissions_; }
    const OmissionLog& Omissions() const { return omissions_; }

  private:
    OmissionLog omissions_;
};

} // namespace treescan::client::entries
