#include "client/ops/directory_choice.h"

#include "client/core/regular_file.h"
#include "client/core/unique_fd.h"
#include "client/entries/entry_directory.h"
#include "client/ldap/ldap_source.h"
#include "client/ldap/ldap_url.h"
#include "client/ldif/ldif_detection.h"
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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace treescan::client {

std::unique_ptr<Directory> EmptyDirectory() {
    return std::make_unique<SnapshotDirectory>(SnapshotModel{});
}

namespace {

DSCCODE StartSnapshotClient(const SnapshotText& snapshotText, std::string_view sourceName) {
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

} // namespace

DSCCODE StartClient(std::string_view snapshotText, std::string_view sourceName) {
    return StartSnapshotClient(SnapshotText(snapshotText), sourceName);
}

namespace {

// The errno-like problem of a path that is not a regular file (a FIFO would block the open).
constexpr int kNotRegular = -1;

// The first bytes of a regular file, or the problem: an errno, or kNotRegular.
std::optional<std::string> ReadHead(const char* path, int& problem) {
    UniqueFd file(open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    if (file.get() < 0 || fstat(file.get(), &status) != 0) {
        problem = errno;
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        problem = S_ISDIR(status.st_mode) ? EISDIR : kNotRegular;
        return std::nullopt;
    }
    std::string head(4096, '\0');
    const ssize_t got = read(file.get(), head.data(), head.size());
    if (got < 0) {
        problem = errno;
        return std::nullopt;
    }
    head.resize(static_cast<size_t>(got));
    return head;
}

// Whether the start of a file may be a snapshot: past blank lines, comments and YAML's document
// markers, its first line holds a colon (a key) or opens a flow collection or a sequence. A file
// that is neither this nor LDIF gets a line that says so rather than a YAML error.
bool LooksLikeSnapshot(std::string_view head) {
    while (!head.empty()) {
        const size_t end = head.find('\n');
        std::string_view line = head.substr(0, end);
        const size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string_view::npos && line[first] != '#' && !line.starts_with("---") &&
            !line.starts_with("%")) {
            if (line.find('\0') != std::string_view::npos)
                return false;
            const char c = line[first];
            return c == '{' || c == '[' || c == '-' || line.find(':') != std::string_view::npos;
        }
        if (end == std::string_view::npos)
            break;
        head.remove_prefix(end + 1);
    }
    return true; // empty: the loader says what is missing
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
    std::string error;
    if (ldap_server::IsConfiguredLdapUrl(setting)) {
        std::optional<std::string> url = ldap_server::ConfiguredLdapUrl(error);
        std::unique_ptr<ldap_server::LdapSource> source;
        if (url)
            source = ldap_server::LdapSource::Open(*url, error);
        return StartEntryClient(std::move(source), std::move(error));
    }
    if (ldap_server::IsLdapUrl(setting)) {
        std::unique_ptr<ldap_server::LdapSource> source =
            ldap_server::LdapSource::Open(setting, error);
        return StartEntryClient(std::move(source), std::move(error));
    }
    int problem = 0;
    std::optional<std::string> head = ReadHead(setting, problem);
    if (!head) {
        State() = ClientState{};
        if (problem == ENOENT && ldap_server::LooksLikeUrl(setting))
            std::fprintf(stderr,
                         "DS_DIRECTORY \"%s\": not a URL this program reads (ldap://host[:port]/"
                         "base, ldaps://..., ldapi://socket/base) and no such file\n",
                         setting);
        else
            std::fprintf(stderr, "%s:1:1: cannot read the snapshot: %s\n", setting,
                         problem == kNotRegular ? "not a regular file" : std::strerror(problem));
        return ERR_SYSTEM_ERROR;
    }
    if (ldif::IsLdifPath(setting) || ldif::LooksLikeLdif(*head)) {
        std::unique_ptr<ldif::LdifSource> source = ldif::LdifSource::Open(
            setting, ldif::LdifOptionsFromEnvironment(), std::getenv(ldif::kSchemaVariable), error);
        return StartEntryClient(std::move(source), std::move(error));
    }
    if (!LooksLikeSnapshot(*head)) {
        State() = ClientState{};
        std::fprintf(stderr,
                     "%s:1:1: neither a directory snapshot (YAML) nor an LDIF export (dn: lines)\n",
                     setting);
        return ERR_SYSTEM_ERROR;
    }
    // Read a range at a time as it is loaded, never held whole (snapshot_text.h).
    std::string reason;
    std::optional<RegularFile> file = RegularFile::Open(setting, reason);
    if (!file) {
        State() = ClientState{};
        std::fprintf(stderr, "%s:1:1: cannot read the snapshot: %s\n", setting, reason.c_str());
        return ERR_SYSTEM_ERROR;
    }
    return StartSnapshotClient(SnapshotText(std::move(*file)), setting);
}

} // namespace treescan::client
