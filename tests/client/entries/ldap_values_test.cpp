// LDAP attribute values decoded by the syntax the schema mapping gave: every shape of value,
// the texts that do not parse, and the whole attribute falling back to Unknown so that no
// value is lost.
#include "client/entries/ldap_values.h"

#include "support/named_case.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

namespace treescan::testing {
namespace {

using client::Value;
using client::entries::DecodeAttribute;
using client::entries::DecodeValue;
using client::entries::NameMapper;
using ::testing::ValuesIn;

std::string Hex(const client::Bytes& bytes) {
    std::string text;
    char digits[3];
    for (uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", byte);
        text += digits;
    }
    return text;
}

// One text per decoded value, so that rows compare whole values and failures show them.
std::string Describe(const Value& value) {
    if (auto* v = std::get_if<client::TextValue>(&value))
        return "text:" + v->text;
    if (auto* v = std::get_if<client::NumberValue>(&value))
        return "number:" + std::to_string(v->number);
    if (auto* v = std::get_if<client::OctetsValue>(&value))
        return "octets:" + Hex(v->bytes);
    if (auto* v = std::get_if<client::FaxValue>(&value))
        return "fax:" + v->number + "/" + std::to_string(v->bits) + "/" + Hex(v->bitData);
    if (auto* v = std::get_if<client::UnknownValue>(&value))
        return "unknown:" + v->attribute + "/" + std::to_string(v->syntax) + "/" + Hex(v->bytes);
    if (auto* v = std::get_if<client::TextListValue>(&value)) {
        std::string text = "list";
        for (const std::string& item : v->items)
            text += "|" + item;
        return text;
    }
    return "other";
}

struct DecodeCase : NamedCase {
    uint32_t syntax;
    std::string bytes;
    std::string expected; // Describe() of the value, "none" when it does not parse
};

const DecodeCase kDecodes[] = {
    {{"case_ignore_string"}, SYN_CI_STRING, "Bob Smith", "text:Bob Smith"},
    {{"case_exact_string"}, SYN_CE_STRING, "/home/bob", "text:/home/bob"},
    {{"utf8_string"}, SYN_CI_STRING, "J\xC3\xBCrgen", "text:J\xC3\xBCrgen"},
    {{"printable"}, SYN_PR_STRING, "US", "text:US"},
    {{"numeric"}, SYN_NU_STRING, "12345", "text:12345"},
    {{"telephone"}, SYN_TEL_NUMBER, "+1 555 0100", "text:+1 555 0100"},
    {{"class_name"}, SYN_CLASS_NAME, "inetOrgPerson", "text:inetOrgPerson"},
    {{"string_with_nul"}, SYN_CI_STRING, std::string("a\0b", 3), "none"},
    {{"dn_without_mapper"}, SYN_DIST_NAME, "cn=Bob,o=Acme", "text:cn=Bob,o=Acme"},
    {{"dn_not_a_dn"}, SYN_DIST_NAME, "Bob", "none"},
    {{"boolean_true"}, SYN_BOOLEAN, "TRUE", "number:1"},
    {{"boolean_false"}, SYN_BOOLEAN, "FALSE", "number:0"},
    {{"boolean_lower_case"}, SYN_BOOLEAN, "true", "none"},
    {{"integer"}, SYN_INTEGER, "42", "number:42"},
    // The record is shown unsigned: it holds 0 to 4294967295 exactly; a negative Integer is
    // none (and so served as its text).
    {{"integer_negative"}, SYN_INTEGER, "-1", "none"},
    {{"integer_signed_max"}, SYN_INTEGER, "2147483647", "number:2147483647"},
    {{"integer_above_signed"}, SYN_INTEGER, "2147483648", "number:2147483648"},
    {{"integer_max"}, SYN_INTEGER, "4294967295", "number:4294967295"},
    {{"integer_above_range"}, SYN_INTEGER, "4294967296", "none"},
    {{"integer_below_range"}, SYN_INTEGER, "-2147483649", "none"},
    {{"integer_plus_sign"}, SYN_INTEGER, "+5", "none"},
    {{"integer_trailing_text"}, SYN_INTEGER, "12a", "none"},
    {{"integer_empty"}, SYN_INTEGER, "", "none"},
    {{"time_epoch"}, SYN_TIME, "19700101000000Z", "number:0"},
    {{"time_seconds"}, SYN_TIME, "20240229123456Z", "number:1709210096"},
    {{"time_fraction_dropped"}, SYN_TIME, "20240229123456.789Z", "number:1709210096"},
    {{"time_comma_fraction"}, SYN_TIME, "20240229123456,5Z", "number:1709210096"},
    {{"time_hour_only"}, SYN_TIME, "2024022912Z", "number:1709208000"},
    {{"time_minutes"}, SYN_TIME, "202402291234Z", "number:1709210040"},
    {{"time_positive_offset"}, SYN_TIME, "20240229143456+0200", "number:1709210096"},
    {{"time_negative_offset"}, SYN_TIME, "20240229110456-0130", "number:1709210096"},
    {{"time_offset_hours"}, SYN_TIME, "20240229133456+01", "number:1709210096"},
    {{"time_last_second"}, SYN_TIME, "21060207062815Z", "number:4294967295"},
    {{"time_after_range"}, SYN_TIME, "21060207062816Z", "none"},
    {{"time_before_1970"}, SYN_TIME, "19691231235959Z", "none"},
    {{"time_without_zone"}, SYN_TIME, "20240229123456", "none"},
    {{"time_invalid_date"}, SYN_TIME, "20230229000000Z", "none"},
    {{"time_invalid_month"}, SYN_TIME, "20241301000000Z", "none"},
    {{"time_trailing_text"}, SYN_TIME, "20240229123456Zx", "none"},
    {{"postal_address"},
     SYN_PO_ADDRESS,
     "1 Main St$Springfield$USA",
     "list|1 Main St|Springfield|USA"},
    {{"postal_escapes"}, SYN_PO_ADDRESS, "Pay \\24 5$C:\\5CTemp\\5c", "list|Pay $ 5|C:\\Temp\\"},
    {{"postal_six_lines"}, SYN_PO_ADDRESS, "1$2$3$4$5$6", "list|1|2|3|4|5|6"},
    {{"postal_more_lines_in_the_sixth"}, SYN_PO_ADDRESS, "1$2$3$4$5$6$7$8", "list|1|2|3|4|5|6$7$8"},
    {{"postal_bad_escape"}, SYN_PO_ADDRESS, "a\\41b", "none"},
    {{"postal_cut_escape"}, SYN_PO_ADDRESS, "a\\2", "none"},
    {{"fax_number_only"}, SYN_FAX_NUMBER, "+1 555 0101", "fax:+1 555 0101/0/"},
    {{"fax_parameters"},
     SYN_FAX_NUMBER,
     "+1 555 0101$twoDimensional$fineResolution",
     "fax:+1 555 0101/31/00C00000"},
    {{"fax_last_parameter"}, SYN_FAX_NUMBER, "123$uncompressed", "fax:123/31/00000002"},
    {{"fax_unknown_parameter"}, SYN_FAX_NUMBER, "123$colour", "none"},
    {{"octets"}, SYN_OCTET_STRING, std::string("\x00\x01\xFF", 3), "octets:0001FF"},
    {{"octets_empty"}, SYN_OCTET_STRING, "", "octets:"},
    {{"syntax_without_ldap_form"}, SYN_NET_ADDRESS, "x", "none"},
};

class DecodeValueTable : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeValueTable, DecodesBySyntax) {
    const DecodeCase& row = GetParam();
    std::optional<Value> value = DecodeValue(row.syntax, row.bytes, nullptr);
    EXPECT_EQ(value ? Describe(*value) : "none", row.expected);
}

TEST_P(DecodeValueTable, DecodesTheSameIntoAValueThatHeldAnother) {
    const DecodeCase& row = GetParam();
    for (const Value& before : {Value{}, Value{client::TextValue{"a longer text held before"}},
                                Value{client::NumberValue{7}}}) {
        Value value = before;
        const bool decoded = DecodeValue(row.syntax, row.bytes, nullptr, value);
        EXPECT_EQ(decoded ? Describe(value) : "none", row.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Values, DecodeValueTable, ValuesIn(kDecodes), CaseName());

TEST(DecodeValueNames, DnValuesBecomeFullNamesUnderTheNamingContexts) {
    std::string error;
    std::vector<std::string> contexts{"o=Acme"};
    std::optional<NameMapper> names = NameMapper::Create(contexts, error);
    ASSERT_TRUE(names);
    std::optional<Value> value = DecodeValue(SYN_DIST_NAME, "cn=J.R.,ou=Sales,o=Acme", &*names);
    ASSERT_TRUE(value);
    EXPECT_EQ(Describe(*value), "text:cn=J\\.R\\..ou=Sales.o=Acme");
    EXPECT_FALSE(DecodeValue(SYN_DIST_NAME, "cn=x,o=Elsewhere", &*names));
    EXPECT_FALSE(DecodeValue(SYN_DIST_NAME, "cn=x,o=Acme#'0101'B", &*names)); // with a UID
}

TEST(DecodeAttribute, KeepsTheSyntaxWhenEveryValueParses) {
    std::vector<std::string> values{"1", "4294967294"};
    client::Attribute attribute = DecodeAttribute("shadowFlag", SYN_INTEGER, values, nullptr);
    EXPECT_EQ(attribute.name, "shadowFlag");
    EXPECT_EQ(attribute.syntax, SYN_INTEGER);
    ASSERT_EQ(attribute.values.size(), 2u);
    EXPECT_EQ(Describe(attribute.values[1]), "number:4294967294");
}

TEST(DecodeAttribute, ServesEveryValueAsUnknownWhenOneDoesNotParse) {
    std::vector<std::string> values{"1", "99999999999", "2"};
    client::Attribute attribute = DecodeAttribute("shadowFlag", SYN_INTEGER, values, nullptr);
    EXPECT_EQ(attribute.syntax, SYN_UNKNOWN);
    ASSERT_EQ(attribute.values.size(), 3u);
    EXPECT_EQ(Describe(attribute.values[0]), "unknown:shadowFlag/8/31");
    EXPECT_EQ(Describe(attribute.values[1]), "unknown:shadowFlag/8/3939393939393939393939");
    EXPECT_EQ(Describe(attribute.values[2]), "unknown:shadowFlag/8/32");
}

// Values that did not decode: well formed beyond the 32-bit record (shown as their text) or
// malformed (shown as unparsed bytes).
struct WellFormedCase : NamedCase {
    uint32_t syntax;
    std::vector<std::string> values;
    bool wellFormed;
};

const WellFormedCase kWellFormed[] = {
    {{"integer_beyond_unsigned_32_bits"}, SYN_INTEGER, {"1", "4294967294"}, true},
    {{"integer_of_many_digits_and_a_sign"}, SYN_INTEGER, {"-123456789012345678901234567890"}, true},
    {{"integer_in_words"}, SYN_INTEGER, {"4294967294", "twelve"}, false},
    {{"integer_of_a_sign_alone"}, SYN_INTEGER, {"-"}, false},
    {{"integer_with_a_plus"}, SYN_INTEGER, {"+5"}, false},
    {{"time_before_1970"}, SYN_TIME, {"19690720201800Z"}, true},
    {{"time_of_year_zero_with_an_offset"}, SYN_TIME, {"00010101000000+0100"}, true},
    {{"time_without_a_zone"}, SYN_TIME, {"19690720201800"}, false},
    {{"time_of_a_day_past_the_month"}, SYN_TIME, {"19690231000000Z"}, false},
    {{"text_syntax_never"}, SYN_CI_STRING, {"x"}, false},
};

class WellFormedTable : public ::testing::TestWithParam<WellFormedCase> {};

TEST_P(WellFormedTable, TellsValuesBeyondTheRecordFromMalformedOnes) {
    EXPECT_EQ(client::entries::AllWellFormed(GetParam().syntax, GetParam().values),
              GetParam().wellFormed);
}

INSTANTIATE_TEST_SUITE_P(Values, WellFormedTable, ValuesIn(kWellFormed), CaseName());

TEST(GeneralizedTimeSeconds, CountsBackBefore1970) {
    EXPECT_EQ(client::entries::GeneralizedTimeSeconds("19691231235959Z"), -1);
    EXPECT_EQ(client::entries::GeneralizedTimeSeconds("19700101010000+0100"), 0);
    EXPECT_EQ(client::entries::ParseGeneralizedTime("19691231235959Z"), std::nullopt);
}

TEST(DecodeAttribute, IntoOneThatHeldOthersHoldsOnlyTheNewValues) {
    std::vector<std::string> before{"1", "99999999999", "2"};
    std::vector<std::string> texts{"x", "y"};
    std::vector<std::string> numbers{"5"};
    client::Attribute attribute;
    DecodeAttribute("shadowFlag", SYN_INTEGER, before, nullptr, attribute);
    DecodeAttribute("cn", SYN_CI_STRING, texts, nullptr, attribute);
    EXPECT_EQ(attribute.name, "cn");
    EXPECT_EQ(attribute.syntax, SYN_CI_STRING);
    ASSERT_EQ(attribute.values.size(), 2u);
    EXPECT_EQ(Describe(attribute.values[0]), "text:x");
    EXPECT_EQ(Describe(attribute.values[1]), "text:y");
    DecodeAttribute("uidNumber", SYN_INTEGER, numbers, nullptr, attribute);
    EXPECT_EQ(attribute.syntax, SYN_INTEGER);
    ASSERT_EQ(attribute.values.size(), 1u);
    EXPECT_EQ(Describe(attribute.values[0]), "number:5");
}

} // namespace
} // namespace treescan::testing
