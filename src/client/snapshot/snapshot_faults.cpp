/*
 * Turns the list of injected faults into records of the directory, checking each while it is read.
 * The items are pulled one at a time from the event reader that the whole load shares, so every
 * value has to be consumed in the order it stands. For each field the callback gets the key's
 * position in a fixed table, reads the value and stores it in the fault being built. The fault
 * joins the directory's list once its required keys are confirmed.
 */
#include "client/snapshot/snapshot_faults.h"

#include "client/snapshot/snapshot_scalars.h"

#include <array>

namespace treescan::client {

namespace {

// The operations of the Client SDK, and StreamRead: reading an opened stream fails.
constexpr std::array<std::string_view, 50> kOperations = {
    "NetCallsInit",
    "NetLsetlocale",
    "NetLlocaleconv",
    "NetInitUnicodeTables",
    "NetFreeUnicodeTables",
    "DSCreateContext",
    "DSFreeContext",
    "DSGetContext",
    "DSSetContext",
    "DSAllocBuf",
    "DSFreeBuf",
    "DSInitBuf",
    "DSPutAttrName",
    "DSAbbreviateName",
    "DSList",
    "DSGetObjectCount",
    "DSGetObjectName",
    "DSReadObjectInfo",
    "DSGetPartitionRoot",
    "DSRead",
    "DSGetAttrCount",
    "DSGetAttrName",
    "DSComputeAttrValSize",
    "DSGetAttrVal",
    "DSReadAttrDef",
    "DSGetAttrDef",
    "DSReadClassDef",
    "DSGetClassDefCount",
    "DSGetClassDef",
    "DSGetClassItemCount",
    "DSGetClassItem",
    "DSAllocFilter",
    "DSAddFilterToken",
    "DSPutFilter",
    "DSFreeFilter",
    "DSSearch",
    "DSOpenStream",
    "DSListPartitions",
    "DSGetServerName",
    "DSGetPartitionInfo",
    "DSAuditGetObjectID",
    "DSGetContainerAuditStats",
    "NetGetConnectionIDFromAddress",
    "DSGetConnectionSlot",
    "NetGetVolumeNumber",
    "NetGetVolumeSegmentList",
    "NetScanVolDiskRestrictions",
    "NetGetVolumeInfoWithNumber",
    "NetGetVolumeInfoByLevel",
    "StreamRead",
};

} // namespace

void ReadFaults(LoadContext& context, const YamlNode& node) {
    // The order matters: a key's position here is its case in the switch below and its number in
    // the RequireKey calls, so a new key or a reordering has to change all three.
    static constexpr std::array<std::string_view, 7> kKeys = {
        "op", "object", "attribute", "class", "server", "call", "code"};
    static constexpr std::string_view kWhat = "a fault";
    YamlEventReader& reader = context.reader;
    ExpectKind(node, NodeKind::Sequence, "\"faults\"");
    while (!reader.AtCollectionEnd()) {
        YamlNode item = reader.Next();
        Fault fault;
        KeySet given = ReadFields(reader, item, kKeys, kWhat, [&](size_t key, const YamlNode&) {
            // The callback itself takes the value off the reader; a key that left its value unread
            // would put the reader out of step for the next one.
            YamlNode value = reader.Next();
            std::string what = KeyLabel(kKeys[key]);
            switch (key) {
            case 0: {
                std::string_view op = ExpectText(value, what);
                const std::string_view* known = nullptr;
                for (const std::string_view& name : kOperations) {
                    if (NamesEqual(name, op))
                        known = &name;
                }
                // This must not return, as known is null here and is dereferenced next.
                if (!known)
                    Fail(value.pos, "unknown operation " + Quoted(op));
                // Keeps the table's spelling of the operation instead of the file's.
                fault.op = *known;
                break;
            }
            case 1:
                fault.object = ExpectText(value, what);
                break;
            case 2:
                fault.attribute = ExpectText(value, what);
                break;
            case 3:
                fault.className = ExpectText(value, what);
                break;
            case 4:
                fault.server = ExpectText(value, what);
                break;
            case 5:
                // Counts from 1, so 0 is refused; the upper bound is the largest uint32_t, so the
                // cast loses nothing.
                fault.call = static_cast<uint32_t>(ExpectInteger(value, 1, 4294967295LL, what));
                break;
            default:
                // The range takes a 16-bit code written signed or unsigned: -1 and 65535 are both
                // accepted.
                fault.code = static_cast<DSCCODE>(ExpectInteger(value, -32768, 65535, what));
                break;
            }
        });
        // Only "op" (0) and "code" (6) are required; a field not given keeps the default of Fault.
        RequireKey(given, kKeys, 0, item, kWhat);
        RequireKey(given, kKeys, 6, item, kWhat);
        context.directory.faults.push_back(std::move(fault));
    }
}

} // namespace treescan::client
