// Network addresses, paths, replica pointers and access control entries in the value display.
#include "display_test_support.h"
#include "support/named_case.h"

#include <gmock/gmock.h>

#include <optional>
#include <utility>

namespace treescan::testing {
namespace {

using ::testing::HasSubstr;

// The record and its bytes are both held by the returned value, so it has to outlive the Display
// call that reads through ptr. The length comes from the view, which lets an address contain zero
// bytes.
HeldValue Address(uint32_t type, std::string_view bytes) {
    HeldValue value;
    value.ptr =
        value.Hold(Net_Address_T{type, static_cast<uint32_t>(bytes.size()), value.Bytes(bytes)});
    return value;
}

// An address of type 9 or 10 whose text has the given length, and that text: the hex digits
// followed by "Unknown: Type 9" (15 characters) or "Unknown: Type 10" (16).
std::pair<HeldValue, std::string> AddressWithTextLength(size_t length) {
    // A byte gives two hex digits, so the digits always take an even number of characters and the
    // note has to supply the parity: an odd length needs the 15 characters of type 9, an even one
    // the 16 of type 10. For 79 that is (79 - 15) / 2 = 32 bytes, for 74 it is (74 - 16) / 2 = 29.
    // A length shorter than the note would wrap the unsigned subtraction.
    uint32_t type = length % 2 == 1 ? 9 : 10;
    std::string note = "Unknown: Type " + std::to_string(type);
    size_t bytes = (length - note.size()) / 2;
    std::string hex;
    for (size_t i = 0; i < bytes; ++i)
        hex += "11";
    return {Address(type, std::string(bytes, '\x11')), hex + note};
}

class NetAddressDisplayTest : public DisplayAttributeTest {};

TEST_F(NetAddressDisplayTest, SingleValuedRightAlignsOnALineOfItsOwn) {
    // The size is passed along because the array starts with zero bytes, where a C string would
    // end. The 12 bytes print as groups of 4, 6 and 2, and 47 blanks + 32 characters end the line
    // in column 79.
    const char ipx[] = {0, 0, 0, 1, 0, 0, 0x1B, 0x12, 0x34, 0x56, 0x04, 0x51};
    Display(SYN_NET_ADDRESS, Address(0, std::string_view(ipx, sizeof ipx)), "Network Address",
            kSingle);
    EXPECT_EQ(Report(), "\n" + Blanks(47) + "00000001:00001B123456:0451 (IPX)");
}

TEST_F(NetAddressDisplayTest, MultiValuedEndsInColumn80WithValueNumber) {
    // 52 blanks + 23 characters of address text + 5 of value number make 80 columns.
    Display(SYN_NET_ADDRESS, Address(1, "\xC0\xA8\x01\x02"), "Network Address", kMulti, 1);
    EXPECT_EQ(Report(), "\n" + Blanks(52) + "C0.A8.01.02 (IP in hex) [01]");
}

// One length on either side of the point where the right-aligned form gives way to the label form,
// with rightAligned telling which form is due.
struct AddressLengthCase : NamedCase {
    size_t textLength;
    uint32_t flags;
    bool rightAligned;
};

class NetAddressLengthTest : public DisplayAttributeTest,
                             public ::testing::WithParamInterface<AddressLengthCase> {};

// A single value may fill 79 columns, so at 79 no blanks are left and at 80 the label form takes
// over. With a value number the text must end in column 75: 74 characters still get one blank,
// while 75 already take the label, although they would just fit.
TEST_P(NetAddressLengthTest, LongTextsTakeTheLabelForm) {
    const AddressLengthCase& c = GetParam();
    auto [value, text] = AddressWithTextLength(c.textLength);
    // Guards the helper's arithmetic: with a wrong length the expectations below would test
    // another case than the one named.
    ASSERT_EQ(text.size(), c.textLength);
    Display(SYN_NET_ADDRESS, value, "Network Address", c.flags, 2);
    std::string expected;
    // The label of a single value leaves the number out, though Display is given 2 here as well.
    if (c.flags & kSingle)
        expected =
            c.rightAligned ? "\n" + Blanks(79 - c.textLength) + text : "\n     Value : " + text;
    else
        expected = c.rightAligned ? "\n" + Blanks(75 - c.textLength) + text + " [02]"
                                  : "\n     Value 02: " + text;
    EXPECT_EQ(Report(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, NetAddressLengthTest,
    ::testing::Values(AddressLengthCase{"SingleValue79Characters", 79, kSingle, true},
                      AddressLengthCase{"SingleValue80Characters", 80, kSingle, false},
                      AddressLengthCase{"MultiValue74Characters", 74, kMulti, true},
                      AddressLengthCase{"MultiValue75Characters", 75, kMulti, false},
                      AddressLengthCase{"SingleValue255Characters", 255, kSingle, false}),
    CaseName());

// Type 0 would otherwise be laid out as IPX; with no bytes to show, the 21 characters of the
// placeholder take the place of the text and end in column 79 too.
TEST_F(NetAddressDisplayTest, ZeroLengthAddressShowsPlaceholder) {
    Display(SYN_NET_ADDRESS, Address(0, ""), "Network Address", kSingle);
    EXPECT_EQ(Report(), "\n" + Blanks(58) + "[zero length address]");
}

HeldValue Path(uint32_t nameSpace, std::string_view volume, std::string_view path) {
    HeldValue value;
    value.ptr = value.Hold(Path_T{nameSpace, value.Text(volume), value.Text(path)});
    return value;
}

class PathDisplayTest : public DisplayAttributeTest {};

// Unlike a network address, a path carries its value number even when the attribute is
// single-valued.
TEST_F(PathDisplayTest, VolumePathAndNameSpace) {
    Display(SYN_PATH, Path(0, "SYS", "PUBLIC"), "Home Directory", kSingle);
    EXPECT_EQ(Report(), "\n     Value   0: SYS:PUBLIC  (DOS)");
}

TEST_F(PathDisplayTest, NameSpaceNames) {
    const char* const names[] = {"DOS",           "MAC", "NFS", "FTAM", "OS/2", "Unknown type 5",
                                 "Unknown type 7"};
    // Type 6 is left out, so the last name belongs to 7; types above 4 have no name and show their
    // number.
    const uint32_t types[] = {0, 1, 2, 3, 4, 5, 7};
    std::string expected;
    for (size_t i = 0; i < 7; ++i) {
        Display(SYN_PATH, Path(types[i], "V", "P"), "Path", kMulti, static_cast<int16_t>(i));
        // The report keeps growing from one Display to the next, so the expected text is gathered
        // over the whole loop.
        expected += "\n     Value   " + std::to_string(i) + ": V:P  (" + names[i] + ")";
    }
    EXPECT_EQ(Report(), expected);
}

// The assembled text counts its leading line break; "\n     Value   0: SYS:" and "  (DOS)"
// take 28 characters.
TEST_F(PathDisplayTest, TextOf70CharactersStaysOnItsLine) {
    Display(SYN_PATH, Path(0, "SYS", std::string(42, 'p')), "Path", kMulti, 0);
    EXPECT_EQ(Report(), "\n     Value   0: SYS:" + std::string(42, 'p') + "  (DOS)");
}

TEST_F(PathDisplayTest, TextOf71CharactersStartsBelowAnEmptyLine) {
    // 28 + 43 = 71 characters, one too many, which puts a second line break in front.
    Display(SYN_PATH, Path(0, "SYS", std::string(43, 'p')), "Path", kMulti, 0);
    EXPECT_EQ(Report(), "\n\n     Value   0: SYS:" + std::string(43, 'p') + "  (DOS)");
}

// 70 characters of UTF-8 are more bytes than 70: still one line.
TEST_F(PathDisplayTest, TextOf70Utf8CharactersStaysOnItsLine) {
    // 42 characters of two bytes are 84 bytes, 112 with the 28 around them; a limit counted in
    // bytes would add the empty line.
    std::string path;
    for (int i = 0; i < 42; ++i)
        path += "\xC3\xA9"; // é
    Display(SYN_PATH, Path(0, "SYS", path), "Path", kMulti, 0);
    EXPECT_EQ(Report(), "\n     Value   0: SYS:" + path + "  (DOS)");
}

// A cut never leaves part of a character: the one that would run past the buffer goes whole.
TEST_F(PathDisplayTest, TextLongerThanBufferIsCutBetweenCharacters) {
    std::string path;
    for (int i = 0; i < 100; ++i)
        path += "\xE6\x97\xA5"; // 日
    Display(SYN_PATH, Path(0, "SYS", path), "Path", kMulti, 0);
    // "\n     Value   0: SYS:" takes 21 bytes, 235 remain: 78 characters of 3 bytes, and the
    // blank of "  (" in the byte left.
    EXPECT_EQ(Report(), "\n\n     Value   0: SYS:" + path.substr(0, 234) + " ");
}

TEST_F(PathDisplayTest, TextLongerThanBufferIsCutAt256) {
    // The label takes 17 bytes, so the cut falls inside the volume after 239 of its characters,
    // and neither the colon nor the path is reached. The line break for the empty line is not part
    // of the 256.
    Display(SYN_PATH, Path(0, std::string(256, 'v'), std::string(256, 'p')), "Path", kMulti, 0);
    std::string expected =
        "\n     Value   0: " + std::string(256, 'v') + ":" + std::string(256, 'p');
    EXPECT_EQ(Report(), "\n" + expected.substr(0, 256));
}

// Builds a replica pointer with one address or none. Without an address the count is 0 and the
// hint stays zeroed, so the display has to go by the count before it reads the hint.
HeldValue Replica(std::string_view server, int32_t type, int32_t number,
                  std::optional<std::pair<uint32_t, std::string>> address) {
    HeldValue value;
    Replica_Pointer_T record{};
    record.serverName = value.Text(server);
    record.replicaType = type;
    record.replicaNumber = number;
    record.count = address ? 1 : 0;
    if (address)
        record.replicaAddressHint[0] =
            Net_Address_T{address->first, static_cast<uint32_t>(address->second.size()),
                          value.Bytes(address->second)};
    value.ptr = value.Hold(record);
    return value;
}

class ReplicaDisplayTest : public DisplayAttributeTest {};

TEST_F(ReplicaDisplayTest, ServerTypeNumbersAndLocation) {
    Display(SYN_REPLICA_POINTER,
            Replica("CN=FS1.O=Acme", 1, 3,
                    std::pair<uint32_t, std::string>{1, std::string("\x0A\x00\x00\x01", 4)}),
            "Replica", kMulti, 0);
    EXPECT_EQ(Report(), "\n     Value   0: "
                        "\n        server: CN=FS1.O=Acme"
                        "\n          type: Secondary"
                        "\n     replica #: 3"
                        "\n       total #: 1"
                        "\n      location: 0A.00.00.01 (IP in hex)");
}

TEST_F(ReplicaDisplayTest, ReplicaTypes) {
    const char* const names[] = {"Master",
                                 "Secondary",
                                 "Read Only",
                                 "Subreference",
                                 "Count",
                                 "Unknown type 5",
                                 "Unknown type 4294967295"};
    // The field is signed but shown unsigned, so -1 becomes 4294967295.
    const int32_t types[] = {0, 1, 2, 3, 4, 5, -1};
    for (size_t i = 0; i < 7; ++i) {
        // Only what this round adds is searched; an earlier round's type line could otherwise
        // satisfy the check. The line break after the name makes it match to the end of its line.
        size_t before = Report().size();
        Display(SYN_REPLICA_POINTER,
                Replica("S", types[i], 0, std::pair<uint32_t, std::string>{7, "\x01"}), "Replica",
                kMulti, 0);
        EXPECT_THAT(Report().substr(before),
                    HasSubstr(std::string("\n          type: ") + names[i] + "\n"))
            << types[i];
    }
}

TEST_F(ReplicaDisplayTest, NegativeReplicaNumberShownUnsigned) {
    Display(SYN_REPLICA_POINTER, Replica("S", 0, -1, std::pair<uint32_t, std::string>{7, "\x01"}),
            "Replica", kMulti, 0);
    EXPECT_THAT(Report(), HasSubstr("\n     replica #: 4294967295\n"));
}

// The location line is still printed when the total is 0, with the placeholder in place of an
// address.
TEST_F(ReplicaDisplayTest, NoAddressShowsPlaceholder) {
    Display(SYN_REPLICA_POINTER, Replica("CN=FS1.O=Acme", 0, 1, std::nullopt), "Replica", kMulti,
            0);
    EXPECT_EQ(Report(), "\n     Value   0: "
                        "\n        server: CN=FS1.O=Acme"
                        "\n          type: Master"
                        "\n     replica #: 1"
                        "\n       total #: 0"
                        "\n      location: [No address]");
}

HeldValue Acl(std::string_view protectedAttr, std::string_view subject, uint32_t privileges) {
    HeldValue value;
    value.ptr =
        value.Hold(Object_ACL_T{value.Text(protectedAttr), value.Text(subject), privileges});
    return value;
}

// The protected attribute's name selects the table of letters, and privileges holds the bits
// looked up in it.
struct RightsCase : NamedCase {
    const char* protectedAttr;
    uint32_t privileges;
    const char* letters;
};

class AclDisplayTest : public DisplayAttributeTest,
                       public ::testing::WithParamInterface<RightsCase> {};

// Letters follow the order of the table, and the trustor is shown as spelled in the value even
// where the table was found regardless of case.
TEST_P(AclDisplayTest, RightsLettersInTableOrder) {
    const RightsCase& c = GetParam();
    Display(SYN_OBJECT_ACL, Acl(c.protectedAttr, "CN=Admin.O=Acme", c.privileges), "ACL", kMulti,
            4);
    EXPECT_EQ(Report(),
              std::string("\n     Value   4: ") + "\n        Trustor: " + c.protectedAttr +
                  "\n        Trustee: CN=Admin.O=Acme" + "\n        Rights : " + c.letters);
}

// 0x12 is 0x10 + 0x02, two bits and so two letters, S and C, in the order they have in the full
// SBRDC. Bits without a letter print nothing: 0xFFFFFFE0 is all that lies above 0x1F, and 0x10 is
// the gap in the attribute rights 0x2F, so both leave the rights line empty after its label.
INSTANTIATE_TEST_SUITE_P(
    Tables, AclDisplayTest,
    ::testing::Values(RightsCase{"EntryRightsInLowerCase", "[entry rights]", 0x1F, "SBRDC"},
                      RightsCase{"EntryRightsSomeBits", "[Entry Rights]", 0x12, "SC"},
                      RightsCase{"EntryRightsUnknownBitsOnly", "[Entry Rights]", 0xFFFFFFE0, ""},
                      RightsCase{"SmsRightsAll", "[SMS Rights]", 0x3F, "ADNRBS"},
                      RightsCase{"SmsRightsUnknownBit", "[SMS Rights]", 0x40, ""},
                      RightsCase{"SmsRightsInMixedCase", "[sms RIGHTS]", 0x21, "AS"},
                      RightsCase{"AttributeRights", "Telephone Number", 0x2F, "SRCWA"},
                      RightsCase{"AllAttributesRights", "[All Attributes Rights]", 0x09, "CA"},
                      RightsCase{"AttributeRightsUnknownBit", "Surname", 0x10, ""}),
    CaseName());

} // namespace
} // namespace treescan::testing
