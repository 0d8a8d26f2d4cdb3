// The mapping of one entry onto its record, where the directory's tests do not reach it: what
// an entry says of its children (a source that gives numSubordinates, a referral object), and
// the expansion kept with the extras of the record read last, asked for classes of the schema
// with the same extras and for classes the schema does not hold.
#include "client/entries/entry_mapping.h"

#include "client/entries/ldap_schema.h"
#include "support/named_case.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace treescan::testing {
namespace {

using client::ClassDef;
using client::entries::ChildrenSaid;
using client::entries::Entry;
using client::entries::EntryAttribute;
using client::entries::EntryMapping;
using client::entries::EntryRecord;
using ::testing::ElementsAre;

EntryMapping MakeMapping() {
    const std::string text = "1.3.6.1.4.1.1466.115.121.1.15";
    client::entries::SubschemaTexts texts;
    texts.attributeTypes = {
        "( 2.5.4.0 NAME 'objectClass' SYNTAX 1.3.6.1.4.1.1466.115.121.1.38 )",
        "( 2.5.4.3 NAME 'cn' SYNTAX " + text + " )",
        "( 2.5.4.13 NAME 'description' SYNTAX " + text + " )",
        "( 2.5.4.34 NAME 'seeAlso' SYNTAX 1.3.6.1.4.1.1466.115.121.1.12 )",
        "( 1.3.6.1.1.1.1.1 NAME 'gidNumber' SYNTAX 1.3.6.1.4.1.1466.115.121.1.27 )",
        "( 0.9.2342.19200300.100.1.60 NAME 'jpegPhoto' SYNTAX 1.3.6.1.4.1.1466.115.121.1.28 )",
    };
    texts.objectClasses = {
        "( 2.5.6.0 NAME 'top' ABSTRACT MUST objectClass )",
        "( 2.5.6.14 NAME 'device' SUP top STRUCTURAL MUST cn MAY ( description $ seeAlso ) )",
        "( 9.9.1 NAME 'bigDevice' SUP device STRUCTURAL MAY jpegPhoto )",
        "( 9.9.2 NAME 'grouped' SUP top AUXILIARY MAY gidNumber )",
    };
    std::string error;
    std::optional<client::entries::NameMapper> names =
        client::entries::NameMapper::Create(std::vector<std::string>{"dc=t"}, error);
    EXPECT_TRUE(names) << error;
    return EntryMapping(client::entries::MapSchema(texts).schema, std::move(*names));
}

Entry Device(const std::string& cn, std::vector<std::string> classes,
             std::vector<EntryAttribute> more = {}) {
    Entry entry{"cn=" + cn + ",dc=t", {{"objectClass", std::move(classes)}, {"cn", {cn}}}};
    entry.attributes.insert(entry.attributes.end(), more.begin(), more.end());
    return entry;
}

// What an entry says of its children: told, the subordinates and childless follow from it;
// else the directory counts them, and a failed count leaves a container when hasSome.
struct ChildrenCase : NamedCase {
    std::vector<EntryAttribute> attributes;
    bool told;
    uint32_t subordinates;
    bool childless;
    bool hasSome;
};

class EntryMappingChildren : public ::testing::TestWithParam<ChildrenCase> {};

TEST_P(EntryMappingChildren, AreToldOrLeftToBeCounted) {
    const ChildrenCase& row = GetParam();
    EntryMapping mapping = MakeMapping();
    EntryRecord record;
    client::OmissionLog omissions;
    ChildrenSaid said = mapping.Map(Device("d", {"device"}, row.attributes), record, omissions);
    EXPECT_EQ(said.told, row.told);
    EXPECT_EQ(said.hasSome, row.hasSome);
    EXPECT_EQ(record.subordinates, row.subordinates);
    EXPECT_EQ(record.childless, row.childless);
}

const ChildrenCase kChildrenCases[] = {
    {{"numSubordinates"}, {{"numSubordinates", {"3"}}}, true, 3, false, false},
    {{"numSubordinates_zero"},
     {{"numSubordinates", {"0"}}, {"hasSubordinates", {"TRUE"}}},
     true,
     0,
     true,
     false},
    {{"numSubordinates_not_a_number_then_hasSubordinates"},
     {{"numSubordinates", {"many"}}, {"hasSubordinates", {"FALSE"}}},
     true,
     0,
     true,
     false},
    {{"hasSubordinates_false"}, {{"hasSubordinates", {"FALSE"}}}, true, 0, true, false},
    {{"hasSubordinates_true"}, {{"hasSubordinates", {"TRUE"}}}, false, 0, false, true},
    {{"nothing_said"}, {}, false, 0, false, false},
    // A referral object's children are listed where its ref points.
    {{"referral_whatever_it_says"},
     {{"ref", {"ldap://127.0.0.1:1/cn=d,dc=t"}},
      {"numSubordinates", {"0"}},
      {"hasSubordinates", {"FALSE"}}},
     false,
     0,
     false,
     false},
    {{"referral_that_has_some"},
     {{"ref", {"ldap://127.0.0.1:1/cn=d,dc=t"}}, {"hasSubordinates", {"TRUE"}}},
     false,
     0,
     false,
     true},
};

INSTANTIATE_TEST_SUITE_P(Children, EntryMappingChildren, ::testing::ValuesIn(kChildrenCases),
                         CaseName());

std::vector<std::string> Optional(const ClassDef& expanded) {
    return expanded.optional;
}

// The expansion with the extras of the record read last is kept from call to call; it must
// follow the class asked, whether the schema's or another with the same name.
TEST(EntryMapping, TheExpansionWithExtrasFollowsTheClassAsked) {
    EntryMapping mapping = MakeMapping();
    client::OmissionLog omissions;
    EntryRecord device;
    mapping.Map(Device("a", {"device", "grouped"}, {{"gidNumber", {"7"}}}), device, omissions);
    EntryRecord big;
    mapping.Map(Device("b", {"bigDevice", "grouped"}, {{"gidNumber", {"7"}}}), big, omissions);
    ASSERT_THAT(device.extras, ElementsAre("gidNumber"));
    ASSERT_THAT(big.extras, ElementsAre("gidNumber"));
    const ClassDef& schemaDevice = *mapping.Definitions().FindClass("device");
    const ClassDef& schemaBig = *mapping.Definitions().FindClass("bigDevice");

    // Two classes of the schema with the same extras, one after the other.
    EXPECT_THAT(Optional(mapping.ExpandClass(schemaBig, &big)),
                ElementsAre("jpegPhoto", "description", "seeAlso", "gidNumber"));
    EXPECT_THAT(Optional(mapping.ExpandClass(schemaDevice, &device)),
                ElementsAre("description", "seeAlso", "gidNumber"));
    EXPECT_THAT(Optional(mapping.ExpandClass(schemaDevice, &big)),
                ElementsAre("description", "seeAlso"));

    // Classes the schema does not hold, named as the record's base class.
    ClassDef withPhoto = schemaDevice;
    withPhoto.optional.push_back("jpegPhoto");
    ClassDef withNone = schemaDevice;
    withNone.optional.clear();
    EXPECT_THAT(Optional(mapping.ExpandClass(withPhoto, &device)),
                ElementsAre("description", "seeAlso", "jpegPhoto", "gidNumber"));
    EXPECT_THAT(Optional(mapping.ExpandClass(withNone, &device)), ElementsAre("gidNumber"));
    EXPECT_THAT(Optional(mapping.ExpandClass(schemaDevice, &device)),
                ElementsAre("description", "seeAlso", "gidNumber"));
    EXPECT_THAT(Optional(mapping.ExpandClass(schemaDevice, nullptr)),
                ElementsAre("description", "seeAlso"));
}

// A DN value that does not map (under no naming context, with a UID part, not a DN) shows as its
// text; each of the others still shows as its full name.
TEST(EntryMapping, EachDnValueIsAFullNameWhereItMaps) {
    EntryMapping mapping = MakeMapping();
    EntryRecord record;
    client::OmissionLog omissions;
    mapping.Map(Device("a", {"device"},
                       {{"seeAlso",
                         {"cn=b,dc=t", "cn=x,o=Elsewhere", "cn=c,dc=t#'0101'B", "not a DN",
                          "cn=d\\2C e,dc=t"}}}),
                record, omissions);
    const client::Attribute* seeAlso = nullptr;
    for (const client::Attribute& attribute : record.attributes)
        seeAlso = attribute.name == "seeAlso" ? &attribute : seeAlso;
    ASSERT_NE(seeAlso, nullptr);
    EXPECT_EQ(seeAlso->syntax, SYN_DIST_NAME);
    std::vector<std::string> texts;
    for (const client::Value& value : seeAlso->values)
        texts.push_back(std::get<client::TextValue>(value).text);
    EXPECT_THAT(texts, ElementsAre("cn=b.dc=t", "cn=x,o=Elsewhere", "cn=c,dc=t#'0101'B", "not a DN",
                                   "cn=d, e.dc=t"));
}

} // namespace
} // namespace treescan::testing
