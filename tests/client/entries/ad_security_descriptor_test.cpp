// Security descriptors (nTSecurityDescriptor) parsed and written as access-control lines: a
// descriptor as AD builds one for an OU with a delegated right, every cut of it, and lengths
// that point outside the bytes.
#include "client/entries/ad_access_lines.h"
#include "client/entries/ad_security_descriptor.h"

#include <gtest/gtest.h>

#include <string>

namespace treescan::testing {
namespace {

using namespace client::entries;

// Builds binary security descriptors piece by piece and checks how they are parsed and put into
// words. Put16 and Put32 append little-endian numbers; Sid, Ace and Acl use them to nest SIDs in
// ACEs and ACEs in lists, and OuDescriptor joins the lists and SIDs behind a header of offsets.
// The tests read that descriptor whole, cut it at each length, or overwrite single fields with
// Set32 to make it invalid. The helpers compute sizes and offsets from the pieces, so a changed
// piece keeps the descriptor consistent.
void Put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
// Low half first: 0x000F01FF is appended as FF 01 0F 00.
void Put32(std::string& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<uint16_t>(v >> 16));
}
// Overwrites four bytes in place, so later offsets stay valid. At least four bytes must remain
// from at; with fewer the string would grow.
void Set32(std::string& out, size_t at, uint32_t v) {
    std::string bytes;
    Put32(bytes, v);
    out.replace(at, 4, bytes);
}

// S-1-5-<subs...>
std::string Sid(std::initializer_list<uint32_t> subs) {
    // Revision 1, the number of sub-authorities, then the authority 5 in six big-endian bytes. The
    // sub-authorities that follow are little-endian, four bytes each, so Sid({18}) has 12 bytes.
    std::string sid{1, static_cast<char>(subs.size()), 0, 0, 0, 0, 0, 5};
    for (uint32_t sub : subs)
        Put32(sid, sub);
    return sid;
}

// The Reset Password right and the user class, as GUID bytes.
const std::string kResetPassword("\x70\x95\x29\x00\x6D\x24\xD0\x11\xA7\x68\x00\xAA\x00\x6E\x05\x29",
                                 16);
// The length is given because the bytes include zeros, at which a plain C string would end. The
// first three GUID fields are little-endian: BA 7A 96 BF reads as bf967aba.
const std::string kUserClass("\xBA\x7A\x96\xBF\xE6\x0D\xD0\x11\xA2\x85\x00\xAA\x00\x30\x49\xE2",
                             16);

// Empty object or inherited means that GUID is absent; both matter only for the object ACE types.
std::string Ace(uint8_t type, uint8_t flags, uint32_t mask, const std::string& sid,
                const std::string& object = "", const std::string& inherited = "") {
    std::string body;
    Put32(body, mask);
    if (type >= kAccessAllowedObject && type <= kSystemAuditObject) {
        // Object ACEs carry a word telling which GUIDs follow: 1 for the object type, 2 for the
        // inherited one, 3 for both. It must agree with the bytes appended next, or the SID would
        // be read from the wrong place.
        Put32(body, (object.empty() ? 0 : 1) | (inherited.empty() ? 0 : 2));
        body += object + inherited;
    }
    body += sid;
    std::string ace{static_cast<char>(type), static_cast<char>(flags)};
    // The size counts the four header bytes too: a plain ACE for kSystem has 4 + 4 + 12 = 20.
    Put16(ace, static_cast<uint16_t>(4 + body.size()));
    return ace + body;
}

std::string Acl(const std::vector<std::string>& aces) {
    std::string body;
    for (const std::string& ace : aces)
        body += ace;
    // The braces make a string of two bytes, revision 4 and a zero, not four zero characters.
    std::string acl{4, 0};
    // The size covers the 8-byte list header and the ACEs; the count follows separately, so a test
    // can make the two disagree.
    Put16(acl, static_cast<uint16_t>(8 + body.size()));
    Put16(acl, static_cast<uint16_t>(aces.size()));
    Put16(acl, 0);
    return acl + body;
}

const std::string kDomainAdmins = Sid({21, 1, 2, 3, 512});
const std::string kHelpdesk = Sid({21, 1, 2, 3, 1421});
const std::string kSystem = Sid({18});

// Owner, group, a SACL with one audit ACE and a DACL with a plain and an object ACE, laid out
// as AD lays them out: header, SACL, DACL, owner, group.
std::string OuDescriptor() {
    std::string sacl = Acl({Ace(kSystemAudit, 0x42, 0x20, Sid({1}))});
    std::string dacl =
        Acl({Ace(kAccessAllowed, 0, 0xF01FF, kSystem),
             Ace(kAccessAllowedObject, 0x0A, 0x100, kHelpdesk, kResetPassword, kUserClass)});
    std::string sd{1, 0};
    Put16(sd, 0x8C14); // self-relative, DACL and SACL present, auto-inherited
    // The header is 4 bytes plus four 4-byte offsets. The SACL takes 28 bytes and the DACL 100,
    // which puts the DACL at 48, the owner at 148 and the group at 176.
    uint32_t saclAt = 20;
    uint32_t daclAt = saclAt + static_cast<uint32_t>(sacl.size());
    uint32_t ownerAt = daclAt + static_cast<uint32_t>(dacl.size());
    uint32_t groupAt = ownerAt + static_cast<uint32_t>(kDomainAdmins.size());
    // The offsets stand in the order owner, group, SACL, DACL, at bytes 4, 8, 12 and 16, which
    // differs from the order of the parts behind them.
    Put32(sd, ownerAt);
    Put32(sd, groupAt);
    Put32(sd, saclAt);
    Put32(sd, daclAt);
    // Owner and group are the same SID written twice, each with its own offset. The group's copy
    // ends the descriptor, with no spare bytes after it.
    return sd + sacl + dacl + kDomainAdmins + kDomainAdmins;
}

TEST(SecurityDescriptorTest, ReadsOwnerGroupAndEveryAce) {
    std::optional<SecurityDescriptor> sd = ParseSecurityDescriptor(OuDescriptor());
    ASSERT_TRUE(sd);
    EXPECT_EQ(sd->control, 0x8C14);
    EXPECT_EQ(sd->owner, "S-1-5-21-1-2-3-512");
    EXPECT_EQ(sd->group, "S-1-5-21-1-2-3-512");
    ASSERT_TRUE(sd->sacl);
    ASSERT_EQ(sd->sacl->aces.size(), 1u);
    ASSERT_TRUE(sd->dacl);
    ASSERT_EQ(sd->dacl->aces.size(), 2u);
    // Qualified because plain Ace is the helper function above.
    const client::entries::Ace& right = sd->dacl->aces[1];
    EXPECT_EQ(right.type, kAccessAllowedObject);
    EXPECT_EQ(right.mask, 0x100u);
    EXPECT_EQ(right.trustee, "S-1-5-21-1-2-3-1421");
    EXPECT_EQ(right.objectType, "00299570-246d-11d0-a768-00aa006e0529");
    EXPECT_EQ(right.inheritedObjectType, "bf967aba-0de6-11d0-a285-00aa003049e2");
}

TEST(SecurityDescriptorTest, LinesNameWhatTheResolverKnows) {
    // The first function resolves SIDs, the second GUIDs. Neither knows S-1-5-18 or the user
    // class, so the expected lines show both names and raw text.
    AdNameResolver names{[](std::string_view sid) -> std::optional<std::string> {
                             if (sid == "S-1-5-21-1-2-3-1421")
                                 return "TREE\\Helpdesk";
                             if (sid == "S-1-5-21-1-2-3-512")
                                 return "TREE\\Domain Admins";
                             return std::nullopt;
                         },
                         [](std::string_view guid) -> std::optional<std::string> {
                             if (guid == "00299570-246d-11d0-a768-00aa006e0529")
                                 return "Reset-Password";
                             return std::nullopt;
                         }};
    // The mask 0xF01FF sets nine low bits and four high ones, giving thirteen names; the audit
    // flags 0x42 are 0x02 and 0x40.
    std::vector<std::string> expected = {
        "Owner: TREE\\Domain Admins",
        "Group: TREE\\Domain Admins",
        "SACL audit S-1-5-1: WRITE_PROPERTY (CONTAINER_INHERIT, SUCCESSFUL_ACCESS)",
        "DACL allow S-1-5-18: CREATE_CHILD, DELETE_CHILD, LIST_CHILDREN, SELF_WRITE, "
        "READ_PROPERTY, WRITE_PROPERTY, DELETE_TREE, LIST_OBJECT, CONTROL_ACCESS, DELETE, "
        "READ_CONTROL, WRITE_DAC, WRITE_OWNER",
        "DACL allow TREE\\Helpdesk: CONTROL_ACCESS; object Reset-Password; inherited by "
        "bf967aba-0de6-11d0-a285-00aa003049e2 (CONTAINER_INHERIT, INHERIT_ONLY)",
    };
    EXPECT_EQ(AccessControlLines(*ParseSecurityDescriptor(OuDescriptor()), names), expected);
    // Without a resolver every SID and GUID stays as its text.
    EXPECT_EQ(AccessControlLines(*ParseSecurityDescriptor(OuDescriptor()), {})[0],
              "Owner: S-1-5-21-1-2-3-512");
}

TEST(SecurityDescriptorTest, RightsAndFlagsInWords) {
    struct Row {
        uint32_t mask;
        std::string_view words;
    };
    // A bit without a name appears as eight hex digits, and an empty mask gives empty text.
    for (const Row& row :
         {Row{0x10000000, "GENERIC_ALL"}, Row{0x80000000, "GENERIC_READ"},
          Row{0x30, "READ_PROPERTY, WRITE_PROPERTY"}, Row{0x200, "0x00000200"}, Row{0, ""}})
        EXPECT_EQ(AccessRightsText(row.mask), row.words) << row.mask;
    // 0x13 is 0x01 + 0x02 + 0x10; the names come in order of rising bits.
    EXPECT_EQ(AceFlagsText(0x13), "OBJECT_INHERIT, CONTAINER_INHERIT, INHERITED");
    EXPECT_EQ(AceFlagsText(0x0C), "NO_PROPAGATE_INHERIT, INHERIT_ONLY");
}

TEST(SecurityDescriptorTest, EveryCutOfTheBytesIsRefused) {
    std::string whole = OuDescriptor();
    // The full length is left out of the loop, as it parses. Even the longest cut fails, because
    // it takes the last byte of the group SID.
    for (size_t length = 0; length < whole.size(); ++length)
        EXPECT_FALSE(ParseSecurityDescriptor(whole.substr(0, length))) << length;
}

TEST(SecurityDescriptorTest, LengthsAndOffsetsOutsideTheBytesAreRefused) {
    struct Row {
        const char* what;
        size_t at;      // where a 32-bit value is put
        uint32_t value; // what is put there
    };
    std::string whole = OuDescriptor();
    // Reads just the lowest byte of the DACL offset, which suffices while the offset, here 48,
    // stays below 256. The mask undoes the sign of char.
    uint32_t daclAt = static_cast<uint32_t>(whole[16] & 0xFF);
    for (const Row& row : {
             // An offset equal to the size already points one byte past the end. In the DACL size
             // row, 0x7FFF0004 keeps revision 4 in its low half and puts the size 0x7FFF in the
             // high half.
             Row{"owner past the end", 4, static_cast<uint32_t>(whole.size())},
             Row{"owner far away", 4, 0xFFFFFFF0},
             Row{"sacl past the end", 12, 0xFFFFFFFF},
             Row{"dacl size larger than the bytes", daclAt, 0x7FFF0004},
             Row{"dacl ace count larger than its aces", daclAt + 4, 3},
             Row{"ace size zero", daclAt + 8, 0x00000000},
         }) {
        // Each row starts from an intact copy, so one bad field at a time causes the refusal.
        std::string bad = whole;
        Set32(bad, row.at, row.value);
        EXPECT_FALSE(ParseSecurityDescriptor(bad)) << row.what;
    }
    std::string notSelfRelative = whole;
    // Changes the control word from 0x8C14 to 0x0C14, clearing just the self-relative bit.
    notSelfRelative[3] = 0x0C;
    EXPECT_FALSE(ParseSecurityDescriptor(notSelfRelative));
}

TEST(SecurityDescriptorTest, AbsentPartsAndUnknownAceTypes) {
    // Type 0x11 lies outside the object ACE range, so Ace writes the plain layout without GUIDs.
    std::string dacl = Acl({Ace(0x11, 0x10, 0x4, kSystem)}); // a mandatory label ACE
    std::string sd{1, 0};
    // Self-relative with a DACL present; the zero offsets below stand for no owner, group or SACL.
    Put16(sd, 0x8004);
    Put32(sd, 0);
    Put32(sd, 0);
    Put32(sd, 0);
    Put32(sd, 20);
    std::optional<SecurityDescriptor> parsed = ParseSecurityDescriptor(sd + dacl);
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->owner.empty());
    EXPECT_FALSE(parsed->sacl);
    ASSERT_TRUE(parsed->dacl);
    // Absent parts give no lines, and an ACE of unknown type is shown by its number in decimal:
    // 0x11 is 17.
    EXPECT_EQ(AccessControlLines(*parsed, {}),
              std::vector<std::string>{"DACL type 17: LIST_CHILDREN (INHERITED)"});
}

} // namespace
} // namespace treescan::testing
