// An attribute of Active Directory decoded by the decoder its schema plan names
// (ad_value_plan.h), into the values of the definition it is served under.
#pragma once

#include "client/directory/directory_types.h"
#include "client/entries/ad_directory_names.h"
#include "client/entries/ad_value_plan.h"
#include "client/entries/ldap_names.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace treescan::client::entries {

// What the values depend on beyond themselves.
struct AdValueContext {
    std::span<const std::string> classes;  // the entry's (systemFlags names its bits by them)
    const NameMapper* names = nullptr;     // DNs to full names
    AdDirectoryNames* directory = nullptr; // SIDs and GUIDs to names; none names nothing
};

enum class AdDecoded {
    kServed,   // out holds the values in the shape of the planned definition
    kAsText,   // out holds the values as text (syntax 3): times beyond a Time value's range,
               // "never", negative Integers
    kUnparsed, // a value does not parse; out holds anything
};

// The text of a FILETIME's date beyond what a Time value holds, in UTC:
// "2200-01-01 00:00:00 UTC".
std::string UtcDateText(int64_t unixSeconds);

// Decodes the values of the attribute name (served under that name) by kind into out.
AdDecoded DecodeAdAttribute(AdValueKind kind, std::string_view name,
                            std::span<const std::string> values, const AdValueContext& context,
                            Attribute& out);

} // namespace treescan::client::entries
