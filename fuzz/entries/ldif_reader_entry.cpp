/*
 * Opens the input as an LDIF export and checks either the refusal or the index built from it. An
 * input that Open refuses must give a well-formed message, whose shape depends on whether the
 * input is gzip. For an export that opens, CheckIndex tests lookups and tree links first, then the
 * entries are read in turn until one fails.
 */
#include "client/ldif/gzip_text.h"
#include "client/ldif/ldif_reader.h"
#include "fuzz/entries/fuzz_entries.h"
#include "fuzz/entries/memory_file.h"
#include "fuzz/entries/message_check.h"

#include <algorithm>

namespace treescan::fuzz {

namespace {

using client::ldif::LdifReader;

// Every entry is found by its DN, and the tree links agree both ways.
std::string CheckIndex(const LdifReader& reader) {
    for (size_t entry = 0; entry < reader.Size(); ++entry) {
        const std::string dn(reader.Dn(entry));
        std::optional<size_t> found = reader.Find(dn);
        // Find may return a different index than entry, as long as both have the same normalized
        // DN.
        if (!found || reader.NormalizedDn(*found) != reader.NormalizedDn(entry))
            return "the entry \"" + dn + "\" is not found by its DN";
        for (size_t child : reader.Children(entry)) {
            if (reader.Parent(child) != entry)
                return "a child of \"" + dn + "\" does not have it as its parent";
        }
        std::optional<size_t> parent = reader.Parent(entry);
        if (parent &&
            std::ranges::find(reader.Children(*parent), entry) == reader.Children(*parent).end())
            return "\"" + dn + "\" is not among the children of its parent";
    }
    return "";
}

} // namespace

std::string FuzzLdifReader(std::string_view input) {
    // Static, so all inputs share one file and path; Assign replaces what the previous input left.
    static MemoryFile file("export.ldif");
    if (!file.Assign(input))
        return "the export could not be written to its memory file";
    std::string error;
    std::optional<LdifReader> reader = LdifReader::Open(file.Path(), {}, error);
    // A gzip stream that does not inflate is refused as a whole, with no place in it.
    if (!reader && client::ldif::IsGzip(input))
        return CheckFileMessage(error, file.Path());
    if (!reader)
        return CheckPositionMessage(error, file.Path());
    if (std::string broken = CheckIndex(*reader); !broken.empty())
        return broken;
    for (size_t entry = 0; entry < reader->Size(); ++entry) {
        client::entries::Entry read;
        // An unreadable entry is no finding in itself: its message is checked and the entries
        // after it stay unread.
        if (!reader->ReadEntry(entry, read, error))
            return CheckPositionMessage(error, file.Path());
    }
    return "";
}

} // namespace treescan::fuzz
