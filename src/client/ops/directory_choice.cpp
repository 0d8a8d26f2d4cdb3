#include "client/ops/directory_choice.h"

#include "client/entries/entry_directory.h"
#include "client/ldap/ldap_source.h"
#include "client/ldap/ldap_url.h"
#include "client/ldif/ldif_source.h"
#include "client/ldif/schema_files.h"
#include "client/ops/state/client_state.h"
#include "client/snapshot/snapshot_directory.h"
#include "client/snapshot/snapshot_loader.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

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

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The whole content of a file, or the errno of the failure.
std::optional<std::string> ReadWholeFile(const char* path, int& error) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
    if (!file) {
        error = errno;
        return std::nullopt;
    }
    std::string text;
    // Room for the whole text at once when it is a plain file, so that the text never doubles.
    struct stat status {};
    if (fstat(fileno(file.get()), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
        text.reserve(static_cast<size_t>(status.st_size));
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
        text.append(chunk, got);
    if (std::ferror(file.get())) {
        error = errno;
        return std::nullopt;
    }
    return text;
}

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
    int error = 0;
    std::optional<std::string> text = ReadWholeFile(setting, error);
    if (!text) {
        State() = ClientState{};
        std::fprintf(stderr, "%s:1:1: cannot read the snapshot: %s\n", setting,
                     std::strerror(error));
        return ERR_SYSTEM_ERROR;
    }
    return StartClient(*text, setting);
}

} // namespace treescan::client
