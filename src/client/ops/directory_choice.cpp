#include "client/ops/directory_choice.h"

#include "client/core/regular_file.h"
#include "client/entries/entry_directory.h"
#include "client/ldap/ldap_source.h"
#include "client/ldap/ldap_url.h"
#include "client/ldif/ldif_source.h"
#include "client/ldif/schema_files.h"
#include "client/ops/state/client_state.h"
#include "client/snapshot/snapshot_directory.h"
#include "client/snapshot/snapshot_loader.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace treescan::client {

std::unique_ptr<Directory> EmptyDirectory() {
    return std::make_unique<SnapshotDirectory>(SnapshotModel{});
}

DSCCODE StartClient(std::string_view snapshotText, std::string_view sourceName) {
    // The earlier directory goes before the new one is loaded, so that both never take memory
    // at once.
    State() = ClientState{};
    SnapshotModel model;
    std::string error;
    if (!LoadSnapshot(snapshotText, sourceName, model, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return ERR_SYSTEM_ERROR;
    }
    std::vector<Fault> faults = std::move(model.faults);
    std::vector<ServerId> connected;
    for (size_t i = 0; i < model.servers.size(); ++i) {
        if (model.servers[i].connected)
            connected.push_back(i);
    }
    StartClient(std::make_unique<SnapshotDirectory>(std::move(model)), std::move(faults),
                connected);
    return 0;
}

namespace {

// Starts the client over the directory of an entry source. Without a source, or when its
// directory cannot be made, writes the one line of error to standard error and leaves the client
// not started.
DSCCODE StartEntryClient(std::unique_ptr<entries::EntrySource> source, std::string error) {
    std::unique_ptr<entries::EntryDirectory> directory;
    if (source)
        directory = entries::EntryDirectory::Create(std::move(source), error);
    if (!directory) {
        State() = ClientState{};
        std::fprintf(stderr, "%s\n", error.c_str());
        return ERR_SYSTEM_ERROR;
    }
    StartClient(std::move(directory));
    return 0;
}

} // namespace

DSCCODE StartChosenDirectory(const char* setting) {
    if (setting == nullptr || *setting == '\0')
        return StartClient(kSampleSnapshot, kSampleSourceName);
    if (ldap_server::IsLdapUrl(setting)) {
        std::string error;
        std::unique_ptr<ldap_server::LdapSource> source =
            ldap_server::LdapSource::Open(setting, error);
        return StartEntryClient(std::move(source), std::move(error));
    }
    if (ldif::IsLdifPath(setting)) {
        std::string error;
        std::unique_ptr<ldif::LdifSource> source = ldif::LdifSource::Open(
            setting, ldif::LdifOptionsFromEnvironment(), std::getenv(ldif::kSchemaVariable), error);
        return StartEntryClient(std::move(source), std::move(error));
    }
    std::string reason;
    std::optional<std::string> text = ReadRegularFile(setting, reason);
    if (!text) {
        State() = ClientState{};
        std::fprintf(stderr, "%s:1:1: cannot read the snapshot: %s\n", setting, reason.c_str());
        return ERR_SYSTEM_ERROR;
    }
    return StartClient(*text, setting);
}

} // namespace treescan::client
