/*
 * Decodes fuzzed values twice, one by one with DecodeValue and together with DecodeAttribute, and
 * checks that the two agree. No value may be lost; the attribute keeps its syntax when each value
 * decodes alone, and otherwise turns as a whole to SYN_UNKNOWN with only UnknownValue entries.
 */
#include "client/entries/ldap_values.h"
#include "fuzz/entries/fuzz_entries.h"
#include "fuzz/entries/lines.h"

#include <variant>

namespace treescan::fuzz {

namespace {

using client::entries::NameMapper;

const NameMapper& Contexts() {
    // Built once and kept for later inputs, so callers can hold its address; Create must accept
    // both fixed contexts, since its result is dereferenced directly.
    static const NameMapper mapper = [] {
        const std::string contexts[] = {"dc=example,dc=com", "o=Acme"};
        std::string error;
        return *NameMapper::Create(contexts, error);
    }();
    return mapper;
}

} // namespace

std::string FuzzLdapValues(std::string_view input) {
    if (input.size() < 3)
        return "";
    const auto syntax = static_cast<unsigned char>(input[0]);
    const NameMapper* names = (input[1] & 0x1) != 0 ? &Contexts() : nullptr;
    const std::vector<std::string> values = SplitAt(input.substr(3), input[2]);

    bool allDecode = true;
    for (const std::string& bytes : values) {
        // The call stands left of &&, so values after a failed one are still decoded.
        allDecode = client::entries::DecodeValue(syntax, bytes, names).has_value() && allDecode;
        client::entries::ParseGeneralizedTime(bytes);
    }
    const client::Attribute attribute =
        client::entries::DecodeAttribute("fuzzed", syntax, values, names);
    if (attribute.values.size() != values.size())
        return "the attribute holds " + std::to_string(attribute.values.size()) + " of " +
               std::to_string(values.size()) + " values";
    if (allDecode)
        return attribute.syntax == syntax ? "" : "an attribute that decodes changed its syntax";
    if (attribute.syntax != SYN_UNKNOWN)
        return "an attribute with a value that does not decode kept its syntax";
    for (const client::Value& value : attribute.values) {
        if (!std::holds_alternative<client::UnknownValue>(value))
            return "an attribute served as unknown holds a decoded value";
    }
    return "";
}

} // namespace treescan::fuzz
