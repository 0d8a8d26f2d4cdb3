// The mapping between LDAP distinguished names (RFC 4514) and the client's typed full names.
//
// A full name lists the entry's RDNs from the entry up, joined by ".": cn=Bob,ou=People,
// dc=example,dc=com under the naming context dc=example,dc=com is "cn=Bob.ou=People.dc=example.
// dc=com". The naming context is one name component, the rdn of the context entry, whose own
// RDNs are joined by "." as well; so the text does not show where the context starts, and the
// context is found as the longest suffix of the name's components that is a naming context.
//
// Within a component, the attribute values of a multi-valued RDN are joined by "+", attribute
// types are spelled as the server spells them, values are decoded from their DN escapes, and in
// a value the characters ". = + \" are escaped with "\", a leading "#" as "\#", and control bytes
// (below 0x20, 0x7F) as "\" and two hex digits. A value given in the DN in hex form (#04...,
// the BER encoding) stays in that form: "#" and the BER bytes in upper-case hex. Blanks are
// kept as they are. The dots of a numeric OID type are escaped too ("2\.5\.4\.3=Bob"). The root
// of the directory is "[Root]", the empty DN.
//
// DN to name and back: a full name this mapping produces converts back to the DN in the form
// ldap_dn2str gives (escapes normalised), and that DN converts to the same full name again.
// Names are at most MAX_DN_CHARS bytes (the callers' buffers hold 256 bytes and a terminator);
// a longer name, either way, is ERR_DN_TOO_LONG.
#pragma once

#include "platform/client_sdk.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace treescan::client::entries {

// One attribute value assertion of an RDN. For a value given in hex form, value holds the BER
// bytes and binary is set.
struct Ava {
    std::string type;
    std::string value;
    bool binary = false;

    bool operator==(const Ava&) const = default;
};
using Rdn = std::vector<Ava>;
using DnParts = std::vector<Rdn>; // the entry's RDN first

// The parts of an RFC 4514 DN; none when it does not parse.
std::optional<DnParts> ParseDn(std::string_view dn);
// The RFC 4514 text of the parts; none when a type is not an attribute descriptor or OID.
std::optional<std::string> FormatDn(const DnParts& parts);
// The name components of a full name, entry first; none when it is not well-formed.
std::optional<DnParts> ParseFullName(std::string_view fullName);
// The parts of dn (into parts) and the RFC 4514 text FormatDn gives of them: ldap_dn2str's
// form; none when dn does not parse or format.
std::optional<std::string> NormalDn(std::string_view dn, DnParts& parts);
// The same form alone, without the parts of a DN that is already in it.
std::optional<std::string> NormalDn(std::string_view dn);
// The key two spellings of one DN share: ldap_dn2str's form, ASCII case folded (escapes and
// blanks around separators normalised); none when dn does not parse.
std::optional<std::string> DnKey(std::string_view dn);
// fullName without one trailing unescaped "." (a name may be given rooted, "cn=Bob.o=Acme.").
std::string_view WithoutTrailingDot(std::string_view fullName);
// The full-name text of the parts ("[Root]" for none).
std::string FormatFullName(std::span<const Rdn> parts);

// The names of one entry, made from one parse of its DN.
struct EntryNames {
    std::string normal;   // the DN in ldap_dn2str's form; DnKey folds it
    std::string rdn;      // as a listing of its parent shows it: the whole context for a
                          // naming context, else the entry's own RDN
    std::string fullName; // as NameMapper::ToFullName gives it
    size_t context = 0;   // the index of its naming context
};

class NameMapper {
  public:
    // The naming contexts as the server lists them; none with a message in error when one of
    // them is not a DN.
    static std::optional<NameMapper> Create(std::span<const std::string> namingContexts,
                                            std::string& error);

    // The full name of the entry dn; ERR_NO_SUCH_ENTRY when dn lies under no naming context,
    // ERR_INVALID_OBJECT_NAME when it does not parse.
    DSCCODE ToFullName(std::string_view dn, std::string& fullName) const;
    // The DN of a name as the client accepts it: "[Root]" in any case or empty (the root, ""),
    // or a full name, with one trailing "." ignored. context, when given, receives the index of
    // the naming context the name lies under (the root has none and leaves it alone).
    DSCCODE ToDn(std::string_view fullName, std::string& dn, size_t* context = nullptr) const;
    // The normal form, relative name, full name and naming context of the entry dn from one
    // parse: ERR_INVALID_OBJECT_NAME (names untouched) when dn has no normal form; else that is
    // set, and
    // ERR_NO_SUCH_ENTRY for the root or a DN under no naming context, ERR_DN_TOO_LONG for a
    // name over the limit.
    DSCCODE Describe(std::string_view dn, EntryNames& names) const;

    const std::vector<std::string>& Contexts() const { return contexts_; }

  private:
    // The index of the longest naming context that is a suffix of parts, or none.
    std::optional<size_t> ContextOf(std::span<const Rdn> parts) const;

    // The same for a DN whose RDNs (rdns of them) are written plain, when every naming context
    // is written so (plainContexts_): its text is compared, not its parts.
    std::optional<size_t> PlainContextOf(std::string_view dn, size_t rdns) const;

    std::vector<std::string> contexts_;
    std::vector<DnParts> contextParts_;
    bool plainContexts_ = true;
};

} // namespace treescan::client::entries
