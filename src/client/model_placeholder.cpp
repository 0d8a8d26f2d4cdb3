// Not yet built: stand-ins so that the program links.
#include "client/directory_model.h"
#include "client/snapshot_loader.h"

namespace treescan::client {
const AttributeDef* Schema::FindAttribute(std::string_view) const { return nullptr; }
const ClassDef* Schema::FindClass(std::string_view) const { return nullptr; }
ClassDef Schema::Expanded(const ClassDef& cls) const { return cls; }
const Attribute* Object::FindAttribute(std::string_view) const { return nullptr; }
size_t Directory::Resolve(std::string_view) const { return NO_OBJECT; }
const Server* Directory::ServerOfObject(size_t) const { return nullptr; }
// FoldName keeps case and NamesEqual compares exactly, so the two agree: names are equal just when
// their folded forms are.
std::string FoldName(std::string_view name) { return std::string(name); }
bool NamesEqual(std::string_view a, std::string_view b) { return a == b; }
// Fails for any input and leaves the directory untouched; error is set so that the caller has a
// message to show.
bool LoadSnapshot(std::string_view, std::string_view, Directory&, std::string& error) {
    error = "not yet built";
    return false;
}
}  // namespace treescan::client
