// The directory the client serves, as the SDK operations see it: schema, names, the object
// tree, attribute values and file servers. The snapshot directory (snapshot_directory.h) is one
// implementation; a live directory implements the same calls and may fetch lazily.
//
// What every call promises:
//  - It returns 0 or a completion code (DSCCODE), which the operations pass on unchanged. A
//    lookup that finds nothing is not a failure: it answers kNoObject or null.
//  - Object ids are the implementation's own; an id comes from Resolve, a listing, a search or
//    ObjectOfNumber and names one object at most until the client restarts. A directory that
//    fetches may forget an id its walk has long left (Forgettings counts it): the id then names
//    nothing (ERR_NO_SUCH_ENTRY), never another object, and the object's name finds it again.
//    The operations never assume that all objects are known up front.
//  - The views it hands out stay valid at least until the next call that names another object
//    or fetches (Resolve, Children, Info, Attributes, StartSearch, NextMatch): an object's
//    views (its Info, its Attributes) survive further calls about the same object, and a
//    listing page's children survive the Info and Attributes calls for them. The operations
//    use a view before asking for anything else, so a directory that fetches holds only what
//    its walk needs (the snapshot directory's Info and listings hold until the client restarts).
//  - Definitions and file servers stay valid until the client restarts, except that a
//    directory may append attribute definitions while it reads entries: the spans of all
//    definitions and the definitions found then hold until the next Children, Info,
//    Attributes, Resolve or NextMatch, and positions in them never change.
#pragma once

#include "client/directory/directory_types.h"
#include "client/directory/filter_expression.h"
#include "client/directory/omissions.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace treescan::client {

// A file server: its position in FileServers().
using ServerId = size_t;

// What the directory knows of an object besides its attributes.
struct ObjectInfo {
    std::string_view rdn;                 // typed relative name; "[Root]" for the root
    std::string_view fullName;            // typed full name, canonical; "[Root]" for the root
    std::span<const std::string> classes; // "Object Class" values; the first is the base class
    int32_t modified = 0;
    uint32_t flags = 0; // DS_ALIAS_ENTRY | DS_PARTITION_ROOT | DS_CONTAINER_ENTRY
    uint32_t subordinates = 0;
    ObjectId partition = kNoObject; // the nearest partition root, itself included
    uint32_t objectNumber = 0;      // the object ID that audit and restriction calls carry
    bool audited = false;           // container auditing is enabled
};

// Who answers the audit status of a partition's containers.
struct AuditAnswer {
    std::optional<ServerId> server; // the server asked, when the directory names it
    // Where the servers publish no audit status: where and why, for the list of what the report
    // lacks (asking a server for it fails); none when they publish it.
    std::optional<Omission> unpublished;
};

// Where a paged call (a listing, a search) goes on. The directory writes it and reads it back;
// the operations only keep it between calls. A default one stands before the first page.
struct Continuation {
    size_t position = 0;
    size_t end = 0;
    std::span<const ObjectId> list; // objects the directory keeps for the run, or empty
    std::string token;              // a server's paging cookie, for a directory that has one
};

// One page of a listing: children in the directory's order, and where the next page starts.
struct ChildPage {
    std::span<const ObjectId> children;
    Continuation next;
    bool last = true; // no page follows
};

class Directory {
  public:
    virtual ~Directory() = default;

    // ---- Schema ------------------------------------------------------------------------------

    // Every attribute (class) definition, in the directory's order.
    virtual DSCCODE AttributeDefinitions(std::span<const AttributeDef>& definitions) = 0;
    virtual DSCCODE ClassDefinitions(std::span<const ClassDef>& definitions) = 0;
    // The definition of a name, ASCII case ignored; null when none is defined.
    virtual DSCCODE FindAttribute(std::string_view name, const AttributeDef*& definition) = 0;
    virtual DSCCODE FindClass(std::string_view name, const ClassDef*& definition) = 0;
    // A class with everything inherited: own items first, then those of the super classes,
    // depth first, each class once, each name once per list. The expansion is the directory's:
    // it holds until the next call.
    virtual DSCCODE ExpandClass(const ClassDef& definition, const ClassDef*& expanded) = 0;
    // Whether ExpandClass gives a class of ClassDefinitions the same items every time, so that
    // what it gave may be kept until the client restarts.
    virtual bool ExpansionsHold() const { return false; }

    // ---- Objects -----------------------------------------------------------------------------

    // The object of a name as the client accepts it: "[Root]" in any case, empty (the root), or
    // a full typed name, one trailing "." ignored, ASCII case ignored. kNoObject when none.
    virtual DSCCODE Resolve(std::string_view name, ObjectId& object) = 0;
    // The page of parent's children that starts at `from` (a default Continuation: the first).
    // Asking again with the same continuation serves the same page; an implementation that
    // fetches pages keeps the last one it fetched.
    virtual DSCCODE Children(ObjectId parent, const Continuation& from, ChildPage& page) = 0;
    // An object's information and its attributes ("Object Class" first, then the others), as
    // the implementation holds them, e.g. from the listing that just named the object.
    virtual DSCCODE Info(ObjectId object, ObjectInfo& info) = 0;
    // The same for the record of a child in a listing's result: a directory whose count of an
    // object's subordinates costs a read of its own (its server says only that it has some) may
    // give 0 for it until the object itself is listed or asked for by Info.
    virtual DSCCODE ListedInfo(ObjectId object, ObjectInfo& info) { return Info(object, info); }
    virtual DSCCODE Attributes(ObjectId object, std::span<const Attribute>& attributes) = 0;
    // The same, and a filter that holds the attributes' names: a read of one attribute rules
    // out most names an object does not hold without a look at its attributes. By default the
    // filter is made from the attributes on every call; a directory that keeps an object's
    // attributes keeps their filter with them.
    virtual DSCCODE FilteredAttributes(ObjectId object, std::span<const Attribute>& attributes,
                                       NameFilter& names) {
        if (DSCCODE code = Attributes(object, attributes))
            return code;
        names = NamesOf(attributes);
        return 0;
    }
    // The object whose object ID (ObjectInfo::objectNumber) is number; kNoObject when none.
    virtual DSCCODE ObjectOfNumber(uint32_t number, ObjectId& object) = 0;

    // ---- Search ------------------------------------------------------------------------------

    // Prepares a search below base in a scope (DS_SEARCH_ENTRY, _SUBORDINATES, _SUBTREE): the
    // continuation from which NextMatch delivers the matches.
    virtual DSCCODE StartSearch(ObjectId base, uint32_t scope, const FilterNode& filter,
                                Continuation& from) = 0;
    // The next object from `from` on that matches, advancing `from` past it; kNoObject at the
    // end. examined counts every object looked at.
    virtual DSCCODE NextMatch(const FilterNode& filter, Continuation& from, ObjectId& match,
                              int32_t& examined) = 0;

    // ---- File servers ------------------------------------------------------------------------

    // The file servers that are up, in the directory's order; ServerId indexes them.
    virtual DSCCODE FileServers(std::span<const FileServer>& servers) = 0;
    // The server whose File Server object is object; none when it is down or no server.
    virtual DSCCODE ServerOfObject(ObjectId object, std::optional<ServerId>& server) = 0;
    // The File Server object that answers at an address (transport types compare by their low 8
    // bits), also when the server is down; kNoObject when none does.
    virtual DSCCODE FileServerAt(uint8_t transportType, std::span<const uint8_t> address,
                                 ObjectId& object) = 0;

    // Whether the servers of a partition (its root) answer the audit status of its containers
    // (ObjectInfo::audited), and which of them is asked (AuditAnswer). By default the first
    // server in file order that holds a replica of it other than a subordinate reference.
    virtual DSCCODE PublishesAudit(ObjectId /*partition*/, AuditAnswer& answer) {
        answer = AuditAnswer{};
        return 0;
    }

    // ---- Completeness ------------------------------------------------------------------------

    // What the directory left out of what it served so far (listings cut short, containers it
    // could not list, values cut), in the order first met. A snapshot leaves nothing out.
    virtual std::span<const Omission> Omissions() const { return {}; }

    // ---- Ids ---------------------------------------------------------------------------------

    // How many times the directory has forgotten ids it handed out (an id forgotten names no
    // object again, never another one): a caller that keeps the id of a name asks again once
    // this has changed.
    uint64_t Forgettings() const { return forgettings_; }

  protected:
    void CountForgotten() { ++forgettings_; }

  private:
    uint64_t forgettings_ = 0;
};

} // namespace treescan::client
