/*
 * Reads the servers of a snapshot with their volumes, partitions and space restrictions, in two
 * phases. ReadServers walks the YAML and fills the directory, but names that refer to directory
 * objects stay as text, with their positions noted in the load context. FinishServers then
 * resolves those names, so it must run after the objects are loaded. The phases are tied together
 * by index: context.servers runs parallel to directory.servers, and a pending restriction is found
 * by its server, volume and restriction numbers. Nothing may be removed or reordered between the
 * phases.
 */
#include "client/snapshot/snapshot_servers.h"

#include "client/snapshot/snapshot_scalars.h"

#include <array>
#include <unordered_set>

namespace treescan::client {

namespace {

// Pairs a YAML key with the record member it fills, so that ReadLevel can serve both record types
// from a table.
template <typename Record> struct LevelField {
    std::string_view name;
    uint32_t Record::*field;
};

// Makes the key from the member's own name, so the two cannot drift apart; renaming a member would
// also rename its key in snapshots.
#define TREESCAN_LEVEL_FIELD(record, name)                                                         \
    LevelField<record> {                                                                           \
#name, &record::name                                                                       \
    }
// The order is free, as key and member travel together, but the table may not grow past the 64
// keys a KeySet can hold.
constexpr std::array kLevel1Fields = {
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, volumeType),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, statusFlagBits),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, sectorSize),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, sectorsPerCluster),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, volumeSizeInClusters),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, freedClusters),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, subAllocFreeableClusters),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, freeableLimboSectors),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, nonFreeableLimboSectors),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, nonFreeableAvailSubAllocSectors),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, notUsableSubAllocSectors),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, subAllocClusters),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, dataStreamsCount),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, limboDataStreamsCount),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, oldestDeletedFileAgeInTicks),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, compressedDataStreamsCount),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, compressedLimboDataStreamsCount),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, unCompressableDataStreamsCount),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, preCompressedSectors),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, compressedSectors),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, migratedFiles),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, migratedSectors),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, clustersUsedByFAT),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, clustersUsedByDirectories),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, clustersUsedByExtendedDirs),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, totalDirectoryEntries),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, unUsedDirectoryEntries),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, totalExtendedDirectoryExtants),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, unUsedExtendedDirectoryExtants),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, extendedAttributesDefined),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, extendedAttributeExtantsUsed),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, directoryServicesObjectID),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF, volumeLastModifiedDateAndTime),
};
// As in the first table, every value is a plain 32-bit number. That includes
// volumeLastModifiedDateAndTime, which does not accept the written date form that ExpectTime
// reads.
constexpr std::array kLevel2Fields = {
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF2, volumeActiveCount),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF2, volumeUseCount),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF2, mACRootIDs),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF2, volumeLastModifiedDateAndTime),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF2, volumeReferenceCount),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF2, compressionLowerLimit),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF2, outstandingIOs),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF2, outstandingCompressionIOs),
    TREESCAN_LEVEL_FIELD(VOLUME_INFO_BY_LEVEL_DEF2, compressionIOsLimit),
};
#undef TREESCAN_LEVEL_FIELD

template <typename Record, size_t N>
Record ReadLevel(YamlEventReader& reader, const YamlNode& node,
                 const std::array<LevelField<Record>, N>& fields, std::string_view what) {
    // ReadFields wants a plain list of names, so they are copied out in table order; the index it
    // hands back then fits fields as well.
    std::array<std::string_view, N> keys;
    for (size_t i = 0; i < N; ++i)
        keys[i] = fields[i].name;
    // The empty braces clear the record, so keys left out of the snapshot read as 0. No key is
    // required.
    Record record{};
    ReadFields(reader, node, keys, what, [&](size_t index, const YamlNode& key) {
        record.*fields[index].field = Expect32(reader.Next(), KeyLabel(key.text));
    });
    return record;
}

VolumeInfo ReadVolumeInfo(YamlEventReader& reader, const YamlNode& node) {
    static constexpr std::array<std::string_view, 6> kKeys = {
        "totalBlocks",     "sectorsPerBlock",     "availableBlocks",
        "totalDirEntries", "availableDirEntries", "volRemovableFlag"};
    VolumeInfo info;
    // Must stay in the order of kKeys, since one index selects both the key and the member.
    uint16_t VolumeInfo::*const fields[] = {
        &VolumeInfo::totalBlocks,         &VolumeInfo::sectorsPerBlock,
        &VolumeInfo::availableBlocks,     &VolumeInfo::totalDirEntries,
        &VolumeInfo::availableDirEntries, &VolumeInfo::volRemovableFlag};
    ReadFields(reader, node, kKeys, "\"info\"", [&](size_t index, const YamlNode& key) {
        YamlNode value = reader.Next();
        info.*fields[index] =
            index == 5 ? static_cast<uint16_t>(ExpectFlagNumber(value, 65535, KeyLabel(key.text)))
                       : Expect16(value, KeyLabel(key.text));
    });
    return info;
}

VOLUME_SEGMENT ReadSegment(YamlEventReader& reader, const YamlNode& node) {
    static constexpr std::array<std::string_view, 3> kKeys = {"device", "offset", "size"};
    // Cleared first, as none of the three keys is required and a missing one leaves 0.
    VOLUME_SEGMENT segment{};
    ReadFields(reader, node, kKeys, "a segment", [&](size_t index, const YamlNode& key) {
        uint32_t value = Expect32(reader.Next(), KeyLabel(key.text));
        if (index == 0)
            segment.volumeSegmentDeviceNum = value;
        else if (index == 1)
            segment.volumeSegmentOffset = value;
        else
            segment.volumeSegmentSize = value;
    });
    return segment;
}

// Carries the load context through the nested readers. It holds references only, so the context
// must outlive it; reader_ is the context's own reader, and both names advance the same stream.
class ServerReader {
  public:
    explicit ServerReader(LoadContext& context) : context_(context), reader_(context.reader) {}
    void Read(const YamlNode& node);

  private:
    Volume ReadVolume(const YamlNode& node, size_t server, size_t volume);
    VolumeRestriction ReadRestriction(const YamlNode& node, size_t server, size_t volume,
                                      size_t restriction);

    LoadContext& context_;
    YamlEventReader& reader_;
};

void ServerReader::Read(const YamlNode& node) {
    static constexpr std::array<std::string_view, 4> kKeys = {"name", "connected", "partitions",
                                                              "volumes"};
    static constexpr std::string_view kWhat = "a server";
    // The place this server will take once it is added at the end. Restrictions found while its
    // volumes are read need the number before the server itself is in the list.
    size_t index = context_.directory.servers.size();
    FileServer server;
    PendingServer pending;
    // Both sets belong to this one server, so two servers may use the same volume names and
    // numbers.
    std::unordered_set<std::string> volumeNames;
    std::unordered_set<uint16_t> volumeNumbers;
    KeySet given = ReadFields(reader_, node, kKeys, kWhat, [&](size_t key, const YamlNode&) {
        YamlNode value = reader_.Next();
        // The index stands for the key just matched, so the label comes from the table and the key
        // node is not needed.
        std::string what = KeyLabel(kKeys[key]);
        if (key == 0) {
            server.name = ExpectText(value, what);
            // Kept for FinishServers, which can tell only later whether the name refers to an
            // object.
            pending.name = value.pos;
        } else if (key == 1) {
            server.connected = ExpectBool(value, what);
        } else if (key == 2) {
            ExpectKind(value, NodeKind::Sequence, what);
            while (!reader_.AtCollectionEnd()) {
                YamlNode item = reader_.Next();
                static constexpr std::array<std::string_view, 2> kPartitionKeys = {"root", "type"};
                PartitionReplica replica;
                // Replaced by the position of the root's value when that is read, so that a later
                // error points at the name itself.
                SourcePos rootPos = item.pos;
                // Inside this callback, index is the number of the partition key and hides the
                // server's index outside.
                KeySet partitionKeys =
                    ReadFields(reader_, item, kPartitionKeys, "a partition",
                               [&](size_t index, const YamlNode& partitionKey) {
                                   YamlNode field = reader_.Next();
                                   if (index == 0) {
                                       replica.root =
                                           ExpectText(field, KeyLabel(partitionKey.text));
                                       rootPos = field.pos;
                                   } else {
                                       replica.type = Expect32(field, KeyLabel(partitionKey.text));
                                   }
                               });
                // Only the root is required; without "type" the replica keeps its initial value.
                RequireKey(partitionKeys, kPartitionKeys, 0, item, "a partition");
                server.partitions.push_back(std::move(replica));
                // Pushed together with the replica, so partitionRoots[p] belongs to partitions[p].
                // FinishServers relies on this to report a root that names no object.
                pending.partitionRoots.push_back(rootPos);
            }
        } else {
            ExpectKind(value, NodeKind::Sequence, what);
            while (!reader_.AtCollectionEnd()) {
                YamlNode item = reader_.Next();
                // The current size is the index the volume will have after the push below.
                // ReadVolume passes it on to the pending restrictions.
                Volume volume = ReadVolume(item, index, server.volumes.size());
                // Names are compared in folded form, so two spellings that fold to the same text
                // count as one volume. The check comes before the push because the push moves the
                // volume away.
                if (!volumeNames.insert(FoldName(volume.name)).second)
                    Fail(item.pos,
                         "volume " + Quoted(volume.name) + " is given twice on this server");
                if (!volumeNumbers.insert(volume.number).second)
                    Fail(item.pos, "volume number " + std::to_string(volume.number) +
                                       " is given twice on this server");
                server.volumes.push_back(std::move(volume));
            }
        }
    });
    RequireKey(given, kKeys, 0, node, kWhat);
    // Added to both lists at the same time to keep them parallel, and only after the whole server
    // has been read and its name found present.
    context_.directory.servers.push_back(std::move(server));
    context_.servers.push_back(std::move(pending));
}

// Reads one volume, of which only the name is required. The two indexes are not stored in the
// volume; they only tell ReadRestriction where its entry will end up.
Volume ServerReader::ReadVolume(const YamlNode& node, size_t server, size_t volumeIndex) {
    static constexpr std::array<std::string_view, 7> kKeys = {
        "name", "number", "segments", "restrictions", "info", "level1", "level2"};
    static constexpr std::string_view kWhat = "a volume";
    Volume volume;
    KeySet given = ReadFields(reader_, node, kKeys, kWhat, [&](size_t key, const YamlNode&) {
        YamlNode value = reader_.Next();
        std::string what = KeyLabel(kKeys[key]);
        switch (key) {
        case 0:
            volume.name = ExpectText(value, what);
            break;
        case 1:
            volume.number = Expect16(value, what);
            break;
        case 2:
            ExpectKind(value, NodeKind::Sequence, what);
            while (!reader_.AtCollectionEnd()) {
                YamlNode item = reader_.Next();
                volume.segments.push_back(ReadSegment(reader_, item));
            }
            break;
        case 3:
            ExpectKind(value, NodeKind::Sequence, what);
            while (!reader_.AtCollectionEnd())
                volume.restrictions.push_back(ReadRestriction(reader_.Next(), server, volumeIndex,
                                                              volume.restrictions.size()));
            break;
        case 4:
            volume.info = ReadVolumeInfo(reader_, value);
            break;
        case 5:
            volume.level1 = ReadLevel(reader_, value, kLevel1Fields, what);
            break;
        default:
            volume.level2 = ReadLevel(reader_, value, kLevel2Fields, what);
            break;
        }
    });
    RequireKey(given, kKeys, 0, node, kWhat);
    return volume;
}

// Returns a restriction whose objectId is final only if "id" was given. With "object" the name
// goes to context_.restrictions and FinishServers fills in the id.
VolumeRestriction ServerReader::ReadRestriction(const YamlNode& node, size_t server, size_t volume,
                                                size_t restriction) {
    static constexpr std::array<std::string_view, 3> kKeys = {"id", "object", "limit"};
    static constexpr std::string_view kWhat = "a restriction";
    VolumeRestriction entry;
    KeySet given = ReadFields(reader_, node, kKeys, kWhat, [&](size_t key, const YamlNode&) {
        YamlNode value = reader_.Next();
        std::string what = KeyLabel(kKeys[key]);
        if (key == 0)
            entry.objectId = Expect32(value, what);
        else if (key == 1)
            context_.restrictions.push_back(
                {server, volume, restriction, std::string(ExpectText(value, what)), value.pos});
        else
            entry.limit = Expect32(value, what);
    });
    // Equal answers mean that both keys were given or neither was. The test has to wait for the
    // end of the mapping, since the keys may come in any order.
    if (given.Has(0) == given.Has(1))
        Fail(node.pos, "a restriction expects exactly one of \"id\", \"object\"");
    return entry;
}

} // namespace

// Appends to the directory in snapshot order. An empty list is accepted and adds nothing.
void ReadServers(LoadContext& context, const YamlNode& node) {
    ExpectKind(node, NodeKind::Sequence, "\"servers\"");
    ServerReader reader(context);
    while (!context.reader.AtCollectionEnd())
        reader.Read(context.reader.Next());
}

// Replaces the names from the snapshot with the full names of the objects they resolve to, and the
// object names of restrictions with ids. The first name that cannot be resolved stops the load.
void FinishServers(LoadContext& context) {
    SnapshotModel& directory = context.directory;
    std::unordered_set<size_t> listed;
    for (size_t s = 0; s < directory.servers.size(); ++s) {
        FileServer& server = directory.servers[s];
        // The same index works for both lists because ServerReader::Read adds to them in pairs.
        const PendingServer& pending = context.servers[s];
        size_t object = directory.Resolve(server.name);
        if (object == NO_OBJECT)
            Fail(pending.name, "server " + Quoted(server.name) + " names no object");
        // The first class of an object is taken as its base class, so an object that merely has
        // File Server among its further classes is refused.
        const std::string& base = directory.Classes(object)[0];
        if (!NamesEqual(base, "File Server"))
            Fail(pending.name, "server " + Quoted(server.name) +
                                   " is not a File Server object (its base class is " +
                                   Quoted(base) + ")");
        // Compares objects rather than names, so a server listed under two different spellings of
        // its name is still found.
        if (!listed.insert(object).second)
            Fail(pending.name, "server " + Quoted(server.name) + " is listed twice");
        server.object = object;
        // Comes after the checks so that their messages quote the name as the snapshot wrote it.
        server.name = directory.objects[object].fullName;
        for (size_t p = 0; p < server.partitions.size(); ++p) {
            PartitionReplica& replica = server.partitions[p];
            size_t root = directory.Resolve(replica.root);
            if (root == NO_OBJECT)
                Fail(pending.partitionRoots[p],
                     "partition root " + Quoted(replica.root) + " names no object");
            // Stored as the full name, so from here on a root no longer depends on how the
            // snapshot spelled it.
            replica.root = directory.objects[root].fullName;
        }
    }
    // Runs over one flat list for all servers. Restrictions given by "id" are not in it and keep
    // the number they were read with.
    for (const PendingRestriction& pending : context.restrictions) {
        size_t object = directory.Resolve(pending.name);
        if (object == NO_OBJECT)
            Fail(pending.pos, "restriction object " + Quoted(pending.name) + " names no object");
        // For example, {0, 1, 2} leads to the third restriction of the second volume of the first
        // server. The indexes hold because each was taken just before its element was added at the
        // end of its list.
        directory.servers[pending.server]
            .volumes[pending.volume]
            .restrictions[pending.restriction]
            .objectId = directory.objects[object].objectId;
    }
}

} // namespace treescan::client
