// The directory of a loaded snapshot: every call answers from the snapshot model in memory and
// never fails. Object ids are indices of the model's objects (the root is 0, the rest in file
// order, so a subtree is a range of ids); listings come in one page per parent. An object's
// attributes are loaded from the model's stored form when asked for and kept until another
// object's are.
#pragma once

#include "client/directory/directory.h"
#include "client/snapshot/snapshot_model.h"
#include "client/snapshot/snapshot_value_index.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace treescan::client {

class SnapshotDirectory final : public Directory {
  public:
    explicit SnapshotDirectory(SnapshotModel model) : model_(std::move(model)) {}

    // The model served, for the tests that look at or adjust what was loaded.
    SnapshotModel& Model() { return model_; }

    DSCCODE AttributeDefinitions(std::span<const AttributeDef>& definitions) override;
    DSCCODE ClassDefinitions(std::span<const ClassDef>& definitions) override;
    DSCCODE FindAttribute(std::string_view name, const AttributeDef*& definition) override;
    DSCCODE FindClass(std::string_view name, const ClassDef*& definition) override;
    DSCCODE ExpandClass(const ClassDef& definition, const ClassDef*& expanded) override;
    // A class of the schema is expanded once, and the schema does not change.
    bool ExpansionsHold() const override { return true; }

    DSCCODE Resolve(std::string_view name, ObjectId& object) override;
    DSCCODE Children(ObjectId parent, const Continuation& from, ChildPage& page) override;
    DSCCODE Info(ObjectId object, ObjectInfo& info) override;
    DSCCODE Attributes(ObjectId object, std::span<const Attribute>& attributes) override;
    DSCCODE FilteredAttributes(ObjectId object, std::span<const Attribute>& attributes,
                               NameFilter& names) override;
    DSCCODE ObjectOfNumber(uint32_t number, ObjectId& object) override;

    DSCCODE StartSearch(ObjectId base, uint32_t scope, const FilterNode& filter,
                        Continuation& from) override;
    DSCCODE NextMatch(const FilterNode& filter, Continuation& from, ObjectId& match,
                      int32_t& examined) override;

    DSCCODE FileServers(std::span<const FileServer>& servers) override;
    DSCCODE ServerOfObject(ObjectId object, std::optional<ServerId>& server) override;
    DSCCODE FileServerAt(uint8_t transportType, std::span<const uint8_t> address,
                         ObjectId& object) override;

  private:
    ValueIndex& SearchIndex();
    [[gnu::noinline]] void LoadAttributesOf(ObjectId object);

    SnapshotModel model_;
    std::vector<Attribute> attributes_; // the attributes of attributesOf_
    NameFilter attributeNames_;         // their names
    ObjectId attributesOf_ = kNoObject;
    std::optional<ValueIndex> index_;               // made on the first subtree search
    std::vector<std::optional<ClassDef>> expanded_; // per class position, on first expansion
    ClassDef otherExpanded_;                        // the last expansion of another class
    std::optional<std::unordered_map<std::string, ObjectId>> serverAtAddress_; // on first use
};

} // namespace treescan::client
