#include "client/snapshot/snapshot_directory.h"

#include "client/snapshot/served_text.h"
#include "client/snapshot/snapshot_filter_match.h"

#include <algorithm>
#include <variant>

namespace treescan::client {

namespace {

constexpr uint32_t kFirstObjectNumber = 0x01000001;
constexpr std::string_view kFileServerClass = "File Server";
constexpr std::string_view kNetworkAddress = "Network Address";

// The key of an address: the low 8 bits of its type, then its bytes.
std::string AddressKey(uint8_t transportType, std::span<const uint8_t> address) {
    std::string key(1, static_cast<char>(transportType));
    key.append(address.begin(), address.end());
    return key;
}

// Where every File Server object answers; the first object in file order wins an address that
// several objects give.
std::unordered_map<std::string, ObjectId> BuildAddressIndex(const SnapshotModel& model) {
    std::unordered_map<std::string, ObjectId> index;
    for (ObjectId server : model.ObjectsOfClass(kFileServerClass)) {
        std::optional<Attribute> attribute = model.FindAttribute(server, kNetworkAddress);
        if (!attribute || attribute->values.empty())
            continue;
        const auto* address = std::get_if<NetAddressValue>(&attribute->values.front());
        if (address == nullptr)
            continue;
        index.emplace(AddressKey(static_cast<uint8_t>(address->type), address->bytes), server);
    }
    return index;
}

} // namespace

DSCCODE SnapshotDirectory::AttributeDefinitions(std::span<const AttributeDef>& definitions) {
    definitions = model_.schema.attributes;
    return 0;
}

DSCCODE SnapshotDirectory::ClassDefinitions(std::span<const ClassDef>& definitions) {
    definitions = model_.schema.classes;
    return 0;
}

DSCCODE SnapshotDirectory::FindAttribute(std::string_view name, const AttributeDef*& definition) {
    definition = model_.schema.FindAttribute(name);
    return 0;
}

DSCCODE SnapshotDirectory::FindClass(std::string_view name, const ClassDef*& definition) {
    definition = model_.schema.FindClass(name);
    return 0;
}

// The schema never changes once loaded, so each class is expanded once.
DSCCODE SnapshotDirectory::ExpandClass(const ClassDef& definition, const ClassDef*& expanded) {
    const std::vector<ClassDef>& classes = model_.schema.classes;
    if (&definition < classes.data() || &definition >= classes.data() + classes.size()) {
        otherExpanded_ = model_.schema.Expanded(definition);
        expanded = &otherExpanded_;
        return 0;
    }
    expanded_.resize(classes.size());
    std::optional<ClassDef>& cached = expanded_[static_cast<size_t>(&definition - classes.data())];
    if (!cached)
        cached = model_.schema.Expanded(definition);
    expanded = &*cached;
    return 0;
}

DSCCODE SnapshotDirectory::Resolve(std::string_view name, ObjectId& object) {
    object = model_.Resolve(name);
    return 0;
}

DSCCODE SnapshotDirectory::Children(ObjectId parent, const Continuation& from, ChildPage& page) {
    std::span<const ObjectId> children = model_.objects[parent].children;
    page.children = children.subspan(std::min(from.position, children.size()));
    page.next = Continuation{};
    page.next.position = children.size();
    page.last = true;
    return 0;
}

DSCCODE SnapshotDirectory::Info(ObjectId object, ObjectInfo& info) {
    const Object& found = model_.objects[object];
    info.rdn = found.rdn;
    info.fullName = found.fullName;
    info.classes = model_.Classes(object);
    info.modified = found.modified;
    info.flags = found.flags;
    info.subordinates = static_cast<uint32_t>(found.children.size());
    info.partition = found.partition < model_.objects.size() ? found.partition : kNoObject;
    info.objectNumber = found.objectId;
    info.audited = found.audit;
    return 0;
}

DSCCODE SnapshotDirectory::Attributes(ObjectId object, std::span<const Attribute>& attributes) {
    NameFilter names;
    return FilteredAttributes(object, attributes, names);
}

// Asked for once per attribute an object is read for, and nearly always about the object of
// the call before: the load is out of line, so that this stays a compare and two copies.
DSCCODE SnapshotDirectory::FilteredAttributes(ObjectId object,
                                              std::span<const Attribute>& attributes,
                                              NameFilter& names) {
    if (attributesOf_ != object) [[unlikely]]
        LoadAttributesOf(object);
    attributes = attributes_;
    names = attributeNames_;
    return 0;
}

void SnapshotDirectory::LoadAttributesOf(ObjectId object) {
    // Loading goes over the attributes held: while it runs they are no object's, so that a load
    // cut short by an exception leaves none served as those of the object before.
    attributesOf_ = kNoObject;
    model_.LoadAttributes(object, attributes_);
    CutLongTexts(attributes_);
    attributeNames_ = NamesOf(attributes_);
    attributesOf_ = object;
}

DSCCODE SnapshotDirectory::ObjectOfNumber(uint32_t number, ObjectId& object) {
    size_t index = static_cast<size_t>(number - kFirstObjectNumber);
    bool known = number >= kFirstObjectNumber && index < model_.objects.size() &&
                 model_.objects[index].objectId == number;
    object = known ? index : kNoObject;
    return 0;
}

ValueIndex& SnapshotDirectory::SearchIndex() {
    if (!index_)
        index_.emplace(model_);
    return *index_;
}

// The candidates, in file order: an empty list makes the positions object ids. A subtree search
// by a value comes from the index: the part of the value's list that lies inside the subtree.
DSCCODE SnapshotDirectory::StartSearch(ObjectId base, uint32_t scope, const FilterNode& filter,
                                       Continuation& from) {
    from = Continuation{};
    if (scope == DS_SEARCH_ENTRY) {
        from.position = base;
        from.end = base + 1;
        return 0;
    }
    if (scope == DS_SEARCH_SUBORDINATES) {
        from.list = model_.objects[base].children;
        from.end = from.list.size();
        return 0;
    }
    size_t end = model_.objects[base].subtreeEnd;
    const std::vector<size_t>* holders = IndexedCandidates(model_, SearchIndex(), filter);
    if (!holders) {
        from.position = base;
        from.end = end;
        return 0;
    }
    auto first = std::lower_bound(holders->begin(), holders->end(), base);
    auto last = std::lower_bound(first, holders->end(), end);
    from.list = std::span<const ObjectId>(holders->data() + (first - holders->begin()),
                                          static_cast<size_t>(last - first));
    from.end = from.list.size();
    return 0;
}

DSCCODE SnapshotDirectory::NextMatch(const FilterNode& filter, Continuation& from, ObjectId& match,
                                     int32_t& examined) {
    match = kNoObject;
    while (from.position < from.end) {
        ObjectId object = from.list.empty() ? from.position : from.list[from.position];
        ++from.position;
        ++examined;
        if (Matches(model_, object, filter)) {
            match = object;
            return 0;
        }
    }
    return 0;
}

DSCCODE SnapshotDirectory::FileServers(std::span<const FileServer>& servers) {
    servers = model_.servers;
    return 0;
}

DSCCODE SnapshotDirectory::ServerOfObject(ObjectId object, std::optional<ServerId>& server) {
    const FileServer* found = model_.ServerOfObject(object);
    server.reset();
    if (found)
        server = static_cast<ServerId>(found - model_.servers.data());
    return 0;
}

DSCCODE SnapshotDirectory::FileServerAt(uint8_t transportType, std::span<const uint8_t> address,
                                        ObjectId& object) {
    if (!serverAtAddress_)
        serverAtAddress_ = BuildAddressIndex(model_);
    auto found = serverAtAddress_->find(AddressKey(transportType, address));
    object = found == serverAtAddress_->end() ? kNoObject : found->second;
    return 0;
}

} // namespace treescan::client
