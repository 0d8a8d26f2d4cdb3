#include "client/snapshot/snapshot_loader.h"

#include "client/snapshot/snapshot_faults.h"
#include "client/snapshot/snapshot_objects.h"
#include "client/snapshot/snapshot_scalars.h"
#include "client/snapshot/snapshot_schema.h"
#include "client/snapshot/snapshot_servers.h"
#include "client/snapshot/yaml_pieces.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

namespace treescan::client {

namespace {

// The schema is complete once `root` or `objects` begins (or the file ends): values are
// read by their attribute's syntax as they arrive.
void MakeSchemaReady(LoadContext& context, bool schemaGiven, SourcePos pos) {
    // Called at `root`, at `objects` and at the end; only the first call acts, so [Root] is
    // created once, ahead of the objects read.
    if (context.schemaReady)
        return;
    if (!schemaGiven)
        LoadStandardSchema(context.directory.schema);
    CheckObjectClassDefined(context.directory.schema, pos);
    // CreateRoot sizes the per-attribute tables by the schema's attribute count, so the schema
    // must not grow after this.
    CreateRoot(context);
    context.schemaReady = true;
}

void ReadSnapshot(LoadContext& context) {
    static constexpr std::array<std::string_view, 6> kKeys = {"tree",    "schema",  "root",
                                                              "objects", "servers", "faults"};
    static constexpr std::string_view kWhat = "the snapshot";
    YamlEventReader& reader = context.reader;
    if (!reader.BeginDocument())
        Fail({1, 1}, "the snapshot is empty");
    YamlNode top = reader.Next();
    bool schemaGiven = false;
    KeySet given = ReadFields(reader, top, kKeys, kWhat, [&](size_t key, const YamlNode& keyNode) {
        YamlNode value = reader.Next();
        switch (key) {
        case 0:
            context.directory.tree = ExpectText(value, "\"tree\"");
            break;
        case 1:
            // Stored attributes refer to the schema by position, so it cannot be read once objects
            // may exist.
            if (context.schemaReady)
                Fail(keyNode.pos, "\"schema\" must come before \"root\" and \"objects\"");
            ReadSchemaSection(context, value);
            schemaGiven = true;
            break;
        case 2:
            MakeSchemaReady(context, schemaGiven, top.pos);
            ReadRoot(context, value);
            break;
        case 3:
            MakeSchemaReady(context, schemaGiven, top.pos);
            ReadObjects(context, value);
            break;
        case 4:
            ReadServers(context, value);
            break;
        default:
            ReadFaults(context, value);
            break;
        }
    });
    RequireKey(given, kKeys, 3, top, kWhat);
    reader.EndDocument();
    MakeSchemaReady(context, schemaGiven, top.pos);
    // Objects first: this gives them their IDs and completes the name index in which references by
    // name are looked up.
    FinishObjects(context);
    FinishServers(context);
}

// Loads the text parsed in pieces by other threads too; false, with the model empty, when it
// is not worth it or anything fails.
bool LoadInPieces(const SnapshotText& text, TextSurvey& survey, SnapshotModel& directory,
                  const YamlThreads& threads) {
    if (threads.workers == 0 || survey.bytes < threads.fromBytes || survey.pieces.empty())
        return false;
    try {
        ParallelYamlParser parser(text, std::move(survey.pieces), threads.workers);
        YamlEventReader reader(text, parser);
        LoadContext context(reader, directory);
        ReadSnapshot(context);
        return true;
    } catch (...) {
        // Whatever went wrong, one thread reads the text again and says what it is.
    }
    directory = SnapshotModel{};
    return false;
}

} // namespace

YamlThreads DefaultYamlThreads() {
    // The count is 0 when unknown, which gives no workers, as 1 does; 4 processors give 3 workers,
    // 16 give 6.
    unsigned processors = std::thread::hardware_concurrency();
    return {4u << 20, 128u << 10, processors > 1 ? std::min(processors - 1, 6u) : 0u};
}

bool LoadSnapshot(const SnapshotText& text, std::string_view sourceName, SnapshotModel& directory,
                  std::string& error, const YamlThreads& threads) {
    directory = SnapshotModel{};
    // libyaml holds a scalar whole, and a few times over while it reads it: a line of a size
    // no value can use is refused before it is parsed.
    TextSurvey survey =
        SurveyText(text, kLongestLine, threads.workers > 0 ? threads.pieceBytes : 0);
    if (survey.failure != 0) {
        error = std::string(sourceName) +
                ":1:1: cannot read the snapshot: " + std::strerror(survey.failure);
        return false;
    }
    if (survey.tooLongLine != 0) {
        error = std::string(sourceName) + ":" + std::to_string(survey.tooLongLine) +
                ":1: the line is longer than " + std::to_string(kLongestLine >> 20) +
                " MiB, the most a snapshot line may hold";
        return false;
    }
    if (LoadInPieces(text, survey, directory, threads))
        return true;
    try {
        YamlEventReader reader(text);
        LoadContext context(reader, directory);
        ReadSnapshot(context);
        return true;
    } catch (const SnapshotError& fault) {
        std::string_view source = fault.source.empty() ? sourceName : fault.source;
        error = std::string(source) + ":" + std::to_string(fault.pos.line) + ":" +
                std::to_string(fault.pos.column) + ": " + fault.message;
    } catch (const std::bad_alloc&) {
        directory = SnapshotModel{}; // what was read may point into the load's own storage
        throw;
    }
    directory = SnapshotModel{};
    return false;
}

bool LoadSnapshot(std::string_view text, std::string_view sourceName, SnapshotModel& directory,
                  std::string& error, const YamlThreads& threads) {
    return LoadSnapshot(SnapshotText(text), sourceName, directory, error, threads);
}

} // namespace treescan::client
