// Which of Active Directory's decoders serves each attribute of an AD schema, and the
// definition it is then served under. AD publishes no ldapSyntaxes, so the plan goes by the
// SYNTAX OID its subschema gives (Large Integer, security descriptor, DN-Binary, DN-String)
// first, and by the attribute's name within a syntax second (the SIDs and GUIDs among the Octet
// Strings, the times among the Large Integers, the flag words among the Integers).
#pragma once

#include "client/entries/ldap_schema.h"

#include <cstdint>
#include <vector>

namespace treescan::client::entries {

enum class AdValueKind : uint8_t {
    kNone,               // the plain LDAP mapping
    kOwnSid,             // objectSid: the text of the SID (the object holds it)
    kSid,                // other Octet String SIDs: the text and the name of the object holding it
    kGuid,               // Octet String GUID: its text
    kFileTime,           // Large Integer time: a time, "never", or the date as text
    kLargeInteger,       // any other Large Integer: its exact signed number
    kInteger32,          // Integer: a number, as signed text when negative
    kFlagWord,           // Integer flag word: the number and its flags' names
    kLogonHours,         // Octet String logonHours: the login time map
    kDnBinary,           // DN-Binary: the DN as a full name with its data
    kDnString,           // DN-String: the same with its text
    kSecurityDescriptor, // nTSecurityDescriptor: access-control lines
};

// Whether the schema is Active Directory's: one of its attribute types has a syntax of AD's own
// (1.2.840.113556.1.4.*).
bool IsAdSchema(const LdapSchema& schema);

// The kind of each attribute definition of schema (parallel to schema.schema.attributes; all
// kNone unless the schema is AD's), with the definitions of the planned attributes set to what
// they are served as: text (syntax 3) for SIDs, GUIDs, Large Integers, flag words and DNs with
// data; Time (24) for FILETIMEs; an Octet String marked DS_TIME_MAP_ATTR for logonHours; a Case
// Ignore List (6, not single-valued: a long descriptor is served in several values) for
// security descriptors.
std::vector<AdValueKind> PlanAdValues(LdapSchema& schema);

} // namespace treescan::client::entries
