// Active Directory's values as the entry directory serves them, from entries of a Samba DC
// (tests/fixtures/ldif/ad/samba.ldif): SIDs with the names of the objects that hold them,
// GUIDs, FILETIMEs as times or "never", Large Integers exact, Integers signed, flag words with
// their names, logonHours as a login time map, DN-Binary values, and the security descriptor
// as access-control lines with trustees, rights and object types named.
#include "client/entries/entry_directory.h"
#include "client/ldif/ldif_source.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace treescan::testing {
namespace {

using client::Attribute;
using client::ObjectId;
using client::entries::EntryDirectory;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Loads the fixture export afresh for each test, serves it through an EntryDirectory and compares
// the converted values with literal expectations. SetUp builds the directory, Of goes from a full
// name to an object and picks one of its attributes, and Texts flattens that attribute's values
// into strings for the matchers. Syntax asks the schema instead, so a test can check that
// definition and values agree.
const std::string kExport = std::string(TREESCAN_SOURCE_DIR) + "/tests/fixtures/ldif/ad/samba.ldif";

class AdValuesExport : public ::testing::Test {
  protected:
    // A fatal failure here makes GoogleTest skip the test body, so directory_ is set in every test
    // that runs.
    void SetUp() override {
        std::string error;
        auto source = client::ldif::LdifSource::Open(kExport, {}, nullptr, error);
        ASSERT_TRUE(source) << error;
        directory_ = EntryDirectory::Create(std::move(source), error);
        ASSERT_TRUE(directory_) << error;
    }

    // The attribute of the object at the full name; throws when it has none.
    Attribute Of(const std::string& fullName, std::string_view attribute) {
        // Starts as kNoObject so that a Resolve that returns 0 without finding an object is still
        // caught below.
        ObjectId id = client::kNoObject;
        if (directory_->Resolve(fullName, id) != 0 || id == client::kNoObject)
            throw std::runtime_error("no object " + fullName);
        std::span<const Attribute> attributes;
        if (directory_->Attributes(id, attributes) != 0)
            throw std::runtime_error("no attributes of " + fullName);
        for (const Attribute& held : attributes) {
            if (client::NamesEqual(held.name, attribute))
                return held;
        }
        // An ASSERT cannot be used in a function that returns a value; GoogleTest reports the
        // exception as a failure of the test.
        throw std::runtime_error(fullName + " has no " + std::string(attribute));
    }

    // A list value adds one string per item. A number or octets leaves a placeholder instead of
    // being dropped, so a value of the wrong type shows up in the matcher's message.
    std::vector<std::string> Texts(const Attribute& attribute) {
        std::vector<std::string> texts;
        for (const client::Value& value : attribute.values) {
            if (auto* text = std::get_if<client::TextValue>(&value))
                texts.push_back(text->text);
            else if (auto* list = std::get_if<client::TextListValue>(&value))
                texts.insert(texts.end(), list->items.begin(), list->items.end());
            else
                texts.push_back("<not a text>");
        }
        return texts;
    }

    // UINT32_MAX stands for a missing definition, so the comparison with a SYN_ constant fails
    // without a null dereference.
    uint32_t Syntax(std::string_view attribute) {
        const client::AttributeDef* definition = nullptr;
        directory_->FindAttribute(attribute, definition);
        return definition ? definition->syntax : UINT32_MAX;
    }

    std::unique_ptr<EntryDirectory> directory_;
};

constexpr const char* kDomain = "DC=tree.DC=test";
constexpr const char* kWorker = "CN=Shift Worker.OU=Engineering.OU=Corp.DC=tree.DC=test";
constexpr const char* kHelpdesk = "CN=Helpdesk.OU=Corp.DC=tree.DC=test";
constexpr const char* kSales = "OU=Sales.OU=Corp.DC=tree.DC=test";

TEST_F(AdValuesExport, SidsAndGuidsAsTheirTexts) {
    EXPECT_THAT(Texts(Of(kDomain, "objectSid")),
                ElementsAre("S-1-5-21-3859829265-3775034459-1023154917"));
    EXPECT_THAT(Texts(Of(kDomain, "objectGUID")),
                ElementsAre("bd1fc5bc-6d46-43af-90f5-959583993048"));
    // The definitions must say string too, since the values are served as text and not as the
    // binary form.
    EXPECT_EQ(Syntax("objectSid"), SYN_CI_STRING);
    EXPECT_EQ(Syntax("objectGUID"), SYN_CI_STRING);
}

TEST_F(AdValuesExport, FlagWordsSignedWithTheirNames) {
    // As an unsigned word this is 0x80000002: the top bit is SECURITY_ENABLED and makes the number
    // negative, and 2 is GLOBAL_GROUP.
    EXPECT_THAT(Texts(Of(kHelpdesk, "groupType")),
                ElementsAre("-2147483646 (GLOBAL_GROUP, SECURITY_ENABLED)"));
    // Unlike the flag words around it, this is one enumerated value, 0x10000000, so it has a
    // single name.
    EXPECT_THAT(Texts(Of(kHelpdesk, "sAMAccountType")),
                ElementsAre("268435456 (SAM_GROUP_OBJECT)"));
    // 66050 is 2 + 512 + 65536, and the names follow in that order, lowest bit first.
    EXPECT_THAT(Texts(Of(kWorker, "userAccountControl")),
                ElementsAre("66050 (ACCOUNTDISABLE, NORMAL_ACCOUNT, DONT_EXPIRE_PASSWORD)"));
    // systemFlags names its low bits by the object's class.
    EXPECT_THAT(Texts(Of("CN=TREE.CN=Partitions.CN=Configuration.DC=tree.DC=test", "systemFlags")),
                ElementsAre("3 (CR_NTDS_NC, CR_NTDS_DOMAIN)"));
}

TEST_F(AdValuesExport, LargeIntegersExactAndSigned) {
    // A negative value is a time span in units of 100 ns: 36288000000000 / 10000000 is 3628800
    // seconds, or 42 days.
    EXPECT_THAT(Texts(Of(kDomain, "maxPwdAge")), ElementsAre("-36288000000000"));
    // The smallest signed 64-bit number has no positive counterpart, so printing a minus and the
    // negated value would overflow.
    EXPECT_THAT(Texts(Of(kDomain, "forceLogoff")), ElementsAre("-9223372036854775808"));
    EXPECT_EQ(Syntax("maxPwdAge"), SYN_CI_STRING);
}

TEST_F(AdValuesExport, FileTimesAsTimesOrNever) {
    // creationTime 134434973710000000: 2027-01-04 00:49:31 UTC.
    Attribute creation = Of(kDomain, "creationTime");
    EXPECT_EQ(creation.syntax, SYN_TIME);
    ASSERT_EQ(creation.values.size(), 1u);
    // FILETIME counts 100 ns units from 1601: 13443497371 seconds, less the 11644473600 between
    // 1601 and 1970, gives 1799023771.
    EXPECT_EQ(std::get<client::NumberValue>(creation.values[0]).number, 1799023771u);
    // accountExpires 9223372036854775807 and lastLogon 0: never, as text under a name of their own.
    EXPECT_THAT(Texts(Of(kWorker, "accountExpires;x-text")), ElementsAre("never"));
    EXPECT_THAT(Texts(Of(kWorker, "lastLogon;x-text")), ElementsAre("never"));
}

TEST_F(AdValuesExport, LogonHoursAsTheLoginTimeMap) {
    Attribute hours = Of(kWorker, "logonHours");
    EXPECT_EQ(hours.syntax, SYN_OCTET_STRING);
    ASSERT_EQ(hours.values.size(), 1u);
    // Active Directory keeps 21 bytes, one bit for each of the week's 168 hours; 42 bytes are 336
    // bits, one for each half hour.
    EXPECT_EQ(std::get<client::OctetsValue>(hours.values[0]).bytes.size(), 42u);
    const client::AttributeDef* definition = nullptr;
    directory_->FindAttribute("logonHours", definition);
    ASSERT_NE(definition, nullptr);
    // The syntax alone says only octets; this flag marks them as a time map.
    EXPECT_TRUE(definition->flags & DS_TIME_MAP_ATTR);
}

TEST_F(AdValuesExport, DnBinaryAsTheFullNameWithItsData) {
    EXPECT_THAT(Texts(Of(kDomain, "wellKnownObjects")),
                Contains("CN=Users.DC=tree.DC=test (data A9D1CA15768811D1ADED00C04FD8D5CD)"));
}

TEST_F(AdValuesExport, SecurityDescriptorAsNamedAccessControlLines) {
    Attribute descriptor = Of(kSales, "nTSecurityDescriptor");
    EXPECT_EQ(descriptor.syntax, SYN_CI_LIST);
    std::vector<std::string> lines = Texts(descriptor);
    // Must be fatal, because lines[0] is read next.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Owner: CN=Domain Admins.CN=Users.DC=tree.DC=test");
    // The delegated right: Helpdesk may reset the passwords of the users below.
    EXPECT_THAT(lines, Contains("DACL allow CN=Helpdesk.OU=Corp.DC=tree.DC=test: CONTROL_ACCESS; "
                                "object User-Force-Change-Password; inherited by user "
                                "(CONTAINER_INHERIT, INHERIT_ONLY)"));
    // A well-known SID gets its account name, not the dotted full name of an entry; the rights
    // after the colon are left open.
    EXPECT_THAT(lines, Contains(HasSubstr("allow NT AUTHORITY\\Authenticated Users: ")));
}

} // namespace
} // namespace treescan::testing
