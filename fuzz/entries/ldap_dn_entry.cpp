#include "client/entries/ldap_names.h"
#include "fuzz/entries/fuzz_entries.h"
#include "fuzz/entries/lines.h"

#include <cstdio>

namespace treescan::fuzz {

namespace {

using client::entries::EntryNames;
using client::entries::NameMapper;

// text in quotes, control bytes as \xNN so that the message shows them.
std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            quoted += hex;
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

// A DN the mapper names: its full name converts back to the DN in ldap_dn2str's form, and that
// DN to the same full name.
std::string CheckDnRoundTrip(const NameMapper& mapper, std::string_view dn) {
    std::string fullName;
    if (mapper.ToFullName(dn, fullName) != 0)
        return "";
    std::string back;
    if (DSCCODE code = mapper.ToDn(fullName, back))
        return "the full name " + Quoted(fullName) + " of the DN " + Quoted(dn) +
               " does not convert back (" + std::to_string(code) + ")";
    const std::optional<std::string> normal =
        client::entries::FormatDn(*client::entries::ParseDn(dn));
    if (!normal || back != *normal)
        return "the DN " + Quoted(dn) + " came back as " + Quoted(back) + ", not as " +
               Quoted(normal.value_or("(no text)"));
    std::string again;
    if (DSCCODE code = mapper.ToFullName(back, again))
        return "the DN " + Quoted(back) + " of the full name " + Quoted(fullName) +
               " does not convert (" + std::to_string(code) + ")";
    if (again != fullName)
        return "the DN " + Quoted(dn) + " named " + Quoted(fullName) + ", its normal form " +
               Quoted(back) + " names " + Quoted(again);
    return "";
}

// A full name the mapper takes: its DN converts to a full name that gives the same DN again.
// The input need not be in the form the mapping writes (raw control bytes, needless escapes),
// so the full name of its DN may be longer than the limit, which the mapping refuses as such.
std::string CheckFullNameRoundTrip(const NameMapper& mapper, std::string_view name) {
    std::string dn;
    if (mapper.ToDn(name, dn) != 0)
        return "";
    std::string fullName;
    DSCCODE named = mapper.ToFullName(dn, fullName);
    if (named == ERR_DN_TOO_LONG)
        return "";
    if (DSCCODE code = named)
        return "the DN " + Quoted(dn) + " of the full name " + Quoted(name) +
               " does not convert (" + std::to_string(code) + ")";
    std::string again;
    if (DSCCODE code = mapper.ToDn(fullName, again))
        return "the full name " + Quoted(fullName) + " of the DN " + Quoted(dn) +
               " does not convert back (" + std::to_string(code) + ")";
    if (again != dn)
        return "the full name " + Quoted(name) + " gave the DN " + Quoted(dn) + ", its full name " +
               Quoted(fullName) + " gives " + Quoted(again);
    return "";
}

} // namespace

std::string FuzzLdapDn(std::string_view input) {
    std::vector<std::string> lines = SplitAt(input, '\n');
    if (lines.empty())
        return "";
    const std::string text = std::move(lines.back());
    lines.pop_back();
    if (lines.empty())
        lines = {"dc=example,dc=com", "o=Acme"};
    std::string error;
    const std::optional<NameMapper> mapper = NameMapper::Create(lines, error);
    if (!mapper)
        return "";
    EntryNames names;
    mapper->Describe(text, names);
    std::string broken = CheckDnRoundTrip(*mapper, text);
    return broken.empty() ? CheckFullNameRoundTrip(*mapper, text) : broken;
}

} // namespace treescan::fuzz
