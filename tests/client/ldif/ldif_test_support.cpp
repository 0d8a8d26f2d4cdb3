/*
 * Writes LDIF texts to a scratch directory, opens them with LdifReader and turns entries and DNs
 * into strings that tests can compare. Index goes through Write, so the reader gets its text from
 * a real file.
 */
#include "client/ldif/ldif_test_support.h"

#include <fstream>

namespace treescan::testing {

std::string LdifFiles::Write(std::string_view name, std::string_view text) const {
    const std::string path = dir_.Path(name);
    // Binary mode keeps "\r\n" and "\n" as the test wrote them.
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return path;
}

std::optional<client::ldif::LdifReader> LdifFiles::Index(std::string_view text,
                                                         client::ldif::LdifOptions options,
                                                         std::string& error) const {
    // The name is fixed, so a second call overwrites the file that an earlier reader was opened
    // on.
    return client::ldif::LdifReader::Open(Write("test.ldif", text), options, error);
}

std::vector<std::string> EntryLines(const client::ldif::LdifReader& reader, size_t entry) {
    client::entries::Entry read;
    std::string error;
    // The message becomes the only line, so a failed comparison shows it.
    if (!reader.ReadEntry(entry, read, error))
        return {"<error> " + error};
    std::vector<std::string> lines;
    for (const client::entries::EntryAttribute& attribute : read.attributes) {
        for (const std::string& value : attribute.values)
            lines.push_back(attribute.description + ": " + value);
    }
    return lines;
}

std::vector<std::string> Dns(const client::ldif::LdifReader& reader,
                             std::span<const uint32_t> entries) {
    std::vector<std::string> dns;
    for (size_t entry : entries)
        dns.emplace_back(reader.Dn(entry));
    return dns;
}

} // namespace treescan::testing
