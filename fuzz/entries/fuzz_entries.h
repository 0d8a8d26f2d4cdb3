// The bodies of the fuzz targets, shared by the libFuzzer programs (fuzz/*_fuzzer.cpp) and the
// regression test that replays kept inputs (tests/fuzz/). Each takes the fuzzer's input as
// bytes and returns what broken promise it found, or "" when the code held up; a crash or a
// sanitizer report is a finding as well.
#pragma once

#include <string>
#include <string_view>

namespace treescan::fuzz {

// A snapshot text: LoadSnapshot either refuses it with one line "source:line:column: ..." or
// gives a model in which every object resolves by its full name.
std::string FuzzSnapshotLoader(std::string_view input);

// A whole report in process: byte 0 selects the options 2, 3 and 4 (bits 0x1, 0x2, 0x4), the
// bytes up to the first line feed are the starting object (printable ASCII only, at most the
// field's length), the rest is the snapshot. Snapshots that do not load are skipped.
std::string FuzzWholeReport(std::string_view input);

// Subschema texts, one definition a line: "attributeTypes: ", "objectClasses: " or
// "ldapSyntaxes: " and the definition; other lines are ignored.
std::string FuzzLdapSchema(std::string_view input);

// Attribute values: byte 0 is the syntax ID, byte 1 bit 0x1 decodes DN values against naming
// contexts, byte 2 separates the values that the rest holds.
std::string FuzzLdapValues(std::string_view input);

// Active Directory's values: byte 0 chooses the decoder (and, for flag words, the attribute),
// byte 1 separates the values the rest holds. Each value also goes through every decoder alone
// (the security descriptor's parser and its access-control lines among them).
std::string FuzzAdDecoders(std::string_view input);

// Names: lines; the last is taken as a DN and as a full name, the ones before it are the naming
// contexts (two fixed ones when there are none). Both directions must round-trip.
std::string FuzzLdapDn(std::string_view input);

// An LDIF export: opened from a memory file and every entry read.
std::string FuzzLdifReader(std::string_view input);

// A YAML text parsed in pieces (byte 0 sets their length) and whole: every event handed out
// in pieces is the one libyaml gives for the whole text.
std::string FuzzYamlPieces(std::string_view input);

} // namespace treescan::fuzz
