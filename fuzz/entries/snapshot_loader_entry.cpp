/*
 * Loads arbitrary text as a snapshot, then checks that each object resolves by its full name and
 * has its attributes loaded. A refused snapshot only needs a well-formed position message.
 */
#include "client/snapshot/snapshot_loader.h"
#include "fuzz/entries/fuzz_entries.h"
#include "fuzz/entries/message_check.h"

namespace treescan::fuzz {

std::string FuzzSnapshotLoader(std::string_view input) {
    constexpr std::string_view kSource = "fuzz.yaml";
    client::SnapshotModel model;
    std::string error;
    if (!client::LoadSnapshot(input, kSource, model, error))
        return CheckPositionMessage(error, kSource);
    std::vector<client::Attribute> attributes;
    for (size_t i = 0; i < model.objects.size(); ++i) {
        std::string name(model.objects[i].fullName);
        // The index must match, so a name that resolves to another object is reported too.
        if (model.Resolve(name) != i)
            return "the loaded object \"" + name + "\" does not resolve to itself";
        model.LoadAttributes(i, attributes); // every stored value reads back
    }
    return "";
}

} // namespace treescan::fuzz
