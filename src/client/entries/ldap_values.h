// LDAP attribute values (the bytes of a berval in the LDAP string encoding of the attribute's
// syntax) as the client's Value alternatives for the syntax ID the schema mapping gave.
//
// A value that does not parse by its syntax is not dropped: DecodeAttribute then serves the
// whole attribute as syntax 0 (SYN_UNKNOWN), every value an UnknownValue with the LDAP bytes,
// so that the attribute's syntax and the shape of each of its values agree.
#pragma once

#include "client/directory/directory_types.h"
#include "client/entries/ldap_names.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace treescan::client::entries {

// The lines a postal address value holds at most; the sixth line of a longer address holds
// the rest of it, its lines joined by "$".
constexpr size_t kPostalAddressLines = 6;

// Seconds since 1970 of an LDAP Generalized Time (YYYYMMDDHH[MM[SS]][(.|,)fraction] and Z or
// an offset +HH[MM] / -HH[MM]); a fraction is dropped. None when the text is not such a time or
// lies outside 1970 to 2106, which the 32-bit value of syntax 24 holds.
std::optional<uint32_t> ParseGeneralizedTime(std::string_view text);
// The same for any year the syntax writes (0000 to 9999): negative before 1970.
std::optional<int64_t> GeneralizedTimeSeconds(std::string_view text);

// Whether the values of an Integer (8) or Generalized Time (24) attribute are all well formed,
// whatever their range: those that did not decode then lie beyond what the syntax's 32-bit
// record holds (an Integer outside signed 32 bits, a time outside 1970 to 2106), and are served
// as their exact text rather than as unparsed bytes. False for any other syntax.
bool AllWellFormed(uint32_t syntax, std::span<const std::string> values);

// The value for syntax; none when bytes do not parse by it. DN values (syntax 1) become full
// names when names is given (none when the DN lies under no naming context) and stay DN text
// otherwise.
std::optional<Value> DecodeValue(uint32_t syntax, std::string_view bytes, const NameMapper* names);
// The same into value, whose storage serves again when it holds a text; false when bytes do not
// parse (value then holds anything).
bool DecodeValue(uint32_t syntax, std::string_view bytes, const NameMapper* names, Value& value);

// The attribute with every value decoded; syntax 0 with UnknownValue values, carrying the
// syntax the schema gave, when one of them does not parse.
client::Attribute DecodeAttribute(std::string_view name, uint32_t syntax,
                                  std::span<const std::string> values, const NameMapper* names);
// The same into out, whose storage (name, values, texts) serves again.
void DecodeAttribute(std::string_view name, uint32_t syntax, std::span<const std::string> values,
                     const NameMapper* names, client::Attribute& out);

} // namespace treescan::client::entries
