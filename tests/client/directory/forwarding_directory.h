// A directory in front of the one the client was started over, for tests of how the
// operations use the directory interface.
#pragma once

#include "client/directory/directory.h"

#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace treescan::testing {

using client::Attribute;
using client::AttributeDef;
using client::ChildPage;
using client::ClassDef;
using client::Continuation;
using client::FileServer;
using client::FilterNode;
using client::ObjectId;
using client::ObjectInfo;
using client::ServerId;

// The directory the client was started over, behind every call a hook: a test directory
// overrides Enter to fail a call, or a call itself to serve it differently.
class ForwardingDirectory : public client::Directory {
  public:
    // Takes ownership of the directory. It must not be null, since the calls below use it without
    // a check.
    explicit ForwardingDirectory(std::unique_ptr<client::Directory> served)
        : served_(std::move(served)) {}

    // The result is written by the served directory straight into the caller's span; if Enter
    // fails the call, the span stays as it was.
    DSCCODE AttributeDefinitions(std::span<const AttributeDef>& definitions) override {
        return Forward("AttributeDefinitions",
                       [&] { return served_->AttributeDefinitions(definitions); });
    }
    DSCCODE ClassDefinitions(std::span<const ClassDef>& definitions) override {
        return Forward("ClassDefinitions", [&] { return served_->ClassDefinitions(definitions); });
    }
    DSCCODE FindAttribute(std::string_view name, const AttributeDef*& definition) override {
        return Forward("FindAttribute", [&] { return served_->FindAttribute(name, definition); });
    }
    DSCCODE FindClass(std::string_view name, const ClassDef*& definition) override {
        return Forward("FindClass", [&] { return served_->FindClass(name, definition); });
    }
    // Enter learns the name of the call but not its arguments, so a test that fails calls by
    // argument has to override the call itself.
    DSCCODE ExpandClass(const ClassDef& definition, const ClassDef*& expanded) override {
        return Forward("ExpandClass", [&] { return served_->ExpandClass(definition, expanded); });
    }
    // Goes straight to the served directory without asking Enter: it answers with a bool, which
    // has no room for a completion code.
    bool ExpansionsHold() const override { return served_->ExpansionsHold(); }
    DSCCODE Resolve(std::string_view name, ObjectId& object) override {
        return Forward("Resolve", [&] { return served_->Resolve(name, object); });
    }
    // An override that replaces this method and calls served_ directly, as a paging directory may,
    // also skips Enter for it.
    DSCCODE Children(ObjectId parent, const Continuation& from, ChildPage& page) override {
        return Forward("Children", [&] { return served_->Children(parent, from, page); });
    }
    DSCCODE Info(ObjectId object, ObjectInfo& info) override {
        return Forward("Info", [&] { return served_->Info(object, info); });
    }
    DSCCODE Attributes(ObjectId object, std::span<const Attribute>& attributes) override {
        return Forward("Attributes", [&] { return served_->Attributes(object, attributes); });
    }
    DSCCODE ObjectOfNumber(uint32_t number, ObjectId& object) override {
        return Forward("ObjectOfNumber", [&] { return served_->ObjectOfNumber(number, object); });
    }
    // Starting a search and stepping through it carry separate names, so a test can let the start
    // succeed and fail a later step.
    DSCCODE StartSearch(ObjectId base, uint32_t scope, const FilterNode& filter,
                        Continuation& from) override {
        return Forward("StartSearch",
                       [&] { return served_->StartSearch(base, scope, filter, from); });
    }
    DSCCODE NextMatch(const FilterNode& filter, Continuation& from, ObjectId& match,
                      int32_t& examined) override {
        return Forward("NextMatch",
                       [&] { return served_->NextMatch(filter, from, match, examined); });
    }
    DSCCODE FileServers(std::span<const FileServer>& servers) override {
        return Forward("FileServers", [&] { return served_->FileServers(servers); });
    }
    DSCCODE ServerOfObject(ObjectId object, std::optional<ServerId>& server) override {
        return Forward("ServerOfObject", [&] { return served_->ServerOfObject(object, server); });
    }
    DSCCODE FileServerAt(uint8_t transportType, std::span<const uint8_t> address,
                         ObjectId& object) override {
        return Forward("FileServerAt",
                       [&] { return served_->FileServerAt(transportType, address, object); });
    }
    DSCCODE PublishesAudit(ObjectId partition, client::AuditAnswer& answer) override {
        return Forward("PublishesAudit",
                       [&] { return served_->PublishesAudit(partition, answer); });
    }

  protected:
    // Called before every call with its name: a code makes the call fail with it.
    virtual DSCCODE Enter(std::string_view /*call*/) { return 0; }

    // Owned here for the life of the wrapper, and protected so that a derived directory can ask it
    // directly and reshape the answer.
    std::unique_ptr<client::Directory> served_;

  private:
    // The lambdas capture their arguments by reference. That holds because served runs before
    // Forward returns and is not kept.
    template <typename Served> DSCCODE Forward(std::string_view call, Served served) {
        // Any code other than 0 ends the call before the served directory is asked. With Enter
        // giving -699 for "Info", Info returns -699 and its info argument is untouched.
        if (DSCCODE code = Enter(call))
            return code;
        // The served directory's own code, success or failure, is returned as it is.
        return served();
    }
};

} // namespace treescan::testing
