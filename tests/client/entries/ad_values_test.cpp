// Active Directory's plain values decoded: SIDs, GUIDs, signed Integers, FILETIMEs, flag words
// with their names, logonHours as a login time map, DN-Binary and DN-String; each decoder's
// table holds the values AD writes and the truncated or malformed ones the network may bring.
#include "client/entries/ad_binary.h"
#include "client/entries/ad_dn_with_data.h"
#include "client/entries/ad_flags.h"
#include "client/entries/ad_integers.h"
#include "client/entries/ad_logon_hours.h"

#include "support/named_case.h"

#include <gtest/gtest.h>

#include <string>

namespace treescan::testing {
namespace {

using namespace client::entries;
using namespace std::string_literals;
using ::testing::ValuesIn;

// The bytes of a text of hex digits ("01 05 00"), blanks ignored.
std::string Unhex(std::string_view hex) {
    std::string bytes;
    std::string digits;
    for (char c : hex) {
        // Blanks are skipped before digits are collected, so their place does not matter: "01 05"
        // and "0105" both give the bytes 1 and 5.
        if (c == ' ')
            continue;
        digits += c;
        // A byte is made from each pair of digits; a single digit left at the end is dropped
        // without notice, so the tables must write full pairs.
        if (digits.size() == 2) {
            bytes += static_cast<char>(std::stoi(digits, nullptr, 16));
            digits.clear();
        }
    }
    return bytes;
}

// Shared by the SID and GUID tests. No text means that the decoder must refuse the bytes.
struct BinaryCase : NamedCase {
    std::string_view hex;
    std::optional<std::string> text;
};

class SidTextTest : public ::testing::TestWithParam<BinaryCase> {};

// Also checks the count of bytes used, which a caller needs when more data follows the SID. In the
// row with trailing bytes, 14 bytes go in and the SID itself takes 12.
TEST_P(SidTextTest, GivesTheTextOrNone) {
    std::string bytes = Unhex(GetParam().hex);
    size_t used = 0;
    EXPECT_EQ(SidText(bytes, &used), GetParam().text);
    // The count is checked only after a successful decode; nothing is expected of it for refused
    // bytes.
    if (GetParam().text) {
        EXPECT_LE(used, bytes.size());
    }
}

// The authority is big-endian and the sub-authorities little-endian: the domain user's last four
// bytes 7E 05 00 00 are 0x57E, or 1406. The refused rows cut the SID in its header, in a
// sub-authority, or before the number of sub-authorities it announces.
const BinaryCase kSids[] = {
    {{"domain_user"},
     "01 05 00 00 00 00 00 05 15 00 00 00 B0 8E C2 EE 6A DD 40 0D 3F 77 BD 07 7E 05 00 00",
     "S-1-5-21-4005727920-222354794-129857343-1406"},
    {{"well_known_everyone"}, "01 01 00 00 00 00 00 01 00 00 00 00", "S-1-1-0"},
    {{"builtin_administrators"}, "01 02 00 00 00 00 00 05 20 00 00 00 20 02 00 00", "S-1-5-32-544"},
    {{"no_sub_authorities"}, "01 00 00 00 00 00 00 05", "S-1-5"},
    {{"large_authority_big_endian"}, "01 00 00 00 01 00 00 00", "S-1-16777216"},
    {{"trailing_bytes_are_not_part_of_it"}, "01 01 00 00 00 00 00 01 00 00 00 00 FF FF", "S-1-1-0"},
    {{"count_longer_than_bytes"}, "01 02 00 00 00 00 00 05 20 00 00 00", std::nullopt},
    {{"sub_authority_cut"}, "01 01 00 00 00 00 00 05 20 00", std::nullopt},
    {{"header_cut"}, "01 01 00 00 00", std::nullopt},
    {{"empty"}, "", std::nullopt},
    {{"revision_not_1"}, "02 01 00 00 00 00 00 01 00 00 00 00", std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(Sids, SidTextTest, ValuesIn(kSids), CaseName());

class GuidTextTest : public ::testing::TestWithParam<BinaryCase> {};

// Unlike a SID, a GUID must fill the input exactly; one byte less or more is refused.
TEST_P(GuidTextTest, GivesTheTextOrNone) {
    EXPECT_EQ(GuidText(Unhex(GetParam().hex)), GetParam().text);
}

// The first three groups are stored with their bytes reversed, A4 88 E9 F0 becoming f0e988a4; the
// last eight bytes are written in order.
const BinaryCase kGuids[] = {
    // objectGUID:: pIjp8FTNPkW8+gtMDqGoGQ== as the Samba DC gives it.
    {{"object_guid"},
     "A4 88 E9 F0 54 CD 3E 45 BC FA 0B 4C 0E A1 A8 19",
     "f0e988a4-cd54-453e-bcfa-0b4c0ea1a819"},
    // The Reset Password extended right, as its rightsGuid is written.
    {{"reset_password_right"},
     "70 95 29 00 6D 24 D0 11 A7 68 00 AA 00 6E 05 29",
     "00299570-246d-11d0-a768-00aa006e0529"},
    {{"fifteen_bytes"}, "70 95 29 00 6D 24 D0 11 A7 68 00 AA 00 6E 05", std::nullopt},
    {{"seventeen_bytes"}, "70 95 29 00 6D 24 D0 11 A7 68 00 AA 00 6E 05 29 00", std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(Guids, GuidTextTest, ValuesIn(kGuids), CaseName());

// One text with its two readings, as a 64-bit and as a 32-bit integer; either may be absent.
struct IntegerCase : NamedCase {
    std::string_view text;
    std::optional<int64_t> large;
    std::optional<int32_t> integer;
};

class AdIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

// Both parsers get the same text, which shows where they part: a number may fit 64 bits and still
// be refused as a 32-bit one.
TEST_P(AdIntegerTest, ReadsSignedAndExact) {
    EXPECT_EQ(ParseAdInteger(GetParam().text), GetParam().large);
    EXPECT_EQ(ParseAdInteger32(GetParam().text), GetParam().integer);
}

// The 32-bit reading also takes a value written unsigned and wraps it: 2147483650 - 4294967296 =
// -2147483646. At 4294967296 it gives up, since 32 bits cannot hold that in either form. Signs
// other than a leading minus, blanks and trailing text are refused.
const IntegerCase kIntegers[] = {
    {{"group_type_signed"}, "-2147483646", -2147483646, -2147483646},
    {{"group_type_written_unsigned"}, "2147483650", 2147483650, -2147483646},
    {{"zero"}, "0", 0, 0},
    {{"max_pwd_age_interval"}, "-37108517437440", -37108517437440, std::nullopt},
    {{"largest"}, "9223372036854775807", INT64_MAX, std::nullopt},
    {{"smallest"}, "-9223372036854775808", INT64_MIN, std::nullopt},
    {{"beyond_64_bits"}, "9223372036854775808", std::nullopt, std::nullopt},
    {{"beyond_32_bits"}, "4294967296", 4294967296, std::nullopt},
    {{"plus_sign"}, "+5", std::nullopt, std::nullopt},
    {{"blank"}, " 5", std::nullopt, std::nullopt},
    {{"trailing_text"}, "5x", std::nullopt, std::nullopt},
    {{"lone_minus"}, "-", std::nullopt, std::nullopt},
    {{"empty"}, "", std::nullopt, std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(Integers, AdIntegerTest, ValuesIn(kIntegers), CaseName());

// No time means the text must be refused, which differs from a time marked as never.
struct FileTimeCase : NamedCase {
    std::string_view text;
    std::optional<FileTime> time;
};

class FileTimeTest : public ::testing::TestWithParam<FileTimeCase> {};

TEST_P(FileTimeTest, GivesTheTimeOrNever) {
    std::optional<FileTime> time = ParseFileTime(GetParam().text);
    // Must stop the test on a mismatch: below, the expected time is read on the strength of the
    // parsed one being present.
    ASSERT_EQ(time.has_value(), GetParam().time.has_value());
    if (time) {
        EXPECT_EQ(time->never, GetParam().time->never);
        EXPECT_EQ(time->unixSeconds, GetParam().time->unixSeconds);
    }
}

// A FILETIME counts 100-nanosecond steps from 1601, and 1970 lies 11644473600 seconds later. For
// pwd_last_set, 134434960830000000 / 10000000 = 13443496083, less 11644473600, gives 1799022483.
// Times before 1970 come out negative, and the one after 2106 no longer fits 32 unsigned bits.
const FileTimeCase kFileTimes[] = {
    {{"zero_is_never"}, "0", FileTime{true, 0}},
    {{"largest_is_never"}, "9223372036854775807", FileTime{true, 0}},
    {{"unix_epoch"}, "116444736000000000", FileTime{false, 0}},
    // 2027-01-04 00:28:03 UTC, a pwdLastSet of the test domain.
    {{"pwd_last_set"}, "134434960830000000", FileTime{false, 1799022483}},
    {{"fraction_of_a_second_dropped"}, "116444736009999999", FileTime{false, 0}},
    {{"before_1970"}, "1", FileTime{false, -11644473600}},
    {{"after_2106"}, "200000000000000000", FileTime{false, 8355526400}},
    {{"negative_is_an_interval"}, "-864000000000", std::nullopt},
    {{"not_a_number"}, "never", std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(FileTimes, FileTimeTest, ValuesIn(kFileTimes), CaseName());

struct FlagCase : NamedCase {
    std::string_view attribute;
    int32_t value;
    std::string_view text;
};

class FlagWordTest : public ::testing::TestWithParam<FlagCase> {};

// Goes from attribute name to flag word to text, as one chain. The row with USERACCOUNTCONTROL
// shows that the name is matched whatever its case.
TEST_P(FlagWordTest, GivesTheNumberWithItsNames) {
    std::optional<AdFlagWord> word = FlagWordOf(GetParam().attribute);
    // Stops here if the attribute is unknown, since the word is dereferenced next.
    ASSERT_TRUE(word) << GetParam().attribute;
    EXPECT_EQ(FlagWordText(*word, GetParam().value), GetParam().text);
}

// 66048 is 0x10000 + 0x200, hence two names; in 516 the bit 0x4 has no name and stays as hex.
// sAMAccountType is matched as a whole value instead: 0 has a name there, and 7, which has none,
// is printed alone without hex.
const FlagCase kFlags[] = {
    {{"normal_user"}, "userAccountControl", 66048, "66048 (NORMAL_ACCOUNT, DONT_EXPIRE_PASSWORD)"},
    {{"disabled_user"},
     "userAccountControl",
     66050,
     "66050 (ACCOUNTDISABLE, NORMAL_ACCOUNT, DONT_EXPIRE_PASSWORD)"},
    {{"workstation"}, "userAccountControl", 4096, "4096 (WORKSTATION_TRUST_ACCOUNT)"},
    {{"domain_controller"},
     "USERACCOUNTCONTROL",
     532480,
     "532480 (SERVER_TRUST_ACCOUNT, TRUSTED_FOR_DELEGATION)"},
    {{"unnamed_bit_as_hex"}, "userAccountControl", 0x200 | 0x4, "516 (NORMAL_ACCOUNT, 0x00000004)"},
    {{"nothing_set"}, "userAccountControl", 0, "0"},
    {{"global_security_group"},
     "groupType",
     -2147483646,
     "-2147483646 (GLOBAL_GROUP, SECURITY_ENABLED)"},
    {{"builtin_group"},
     "groupType",
     -2147483643,
     "-2147483643 (BUILTIN_LOCAL_GROUP, DOMAIN_LOCAL_GROUP, SECURITY_ENABLED)"},
    {{"distribution_group"}, "groupType", 8, "8 (UNIVERSAL_GROUP)"},
    {{"system_flags_common_bits"},
     "systemFlags",
     -1946157056,
     "-1946157056 (DOMAIN_DISALLOW_MOVE, DOMAIN_DISALLOW_RENAME, DISALLOW_DELETE)"},
    {{"system_flags_low_bits_need_the_class"}, "systemFlags", 0x10, "16 (0x00000010)"},
    {{"sam_user"}, "sAMAccountType", 805306368, "805306368 (SAM_USER_OBJECT)"},
    {{"sam_machine"}, "sAMAccountType", 805306369, "805306369 (SAM_MACHINE_ACCOUNT)"},
    {{"sam_domain"}, "sAMAccountType", 0, "0 (SAM_DOMAIN_OBJECT)"},
    {{"sam_unknown_value"}, "sAMAccountType", 7, "7"},
    {{"naming_context_head"}, "instanceType", 5, "5 (NC_HEAD, WRITE)"},
    {{"indexed_preserved"}, "searchFlags", 9, "9 (ATTINDEX, PRESERVEONDELETE)"},
    {{"confidential"}, "searchFlags", 128, "128 (CONFIDENTIAL)"},
};
INSTANTIATE_TEST_SUITE_P(Flags, FlagWordTest, ValuesIn(kFlags), CaseName());

// The low bits of systemFlags mean different things by object class, so the class-specific words
// are passed directly. 0x12 is 0x02 + 0x10, and the same 0x10 stays unnamed under plain
// systemFlags in the table above.
TEST(FlagWordTest, ClassesNameTheLowSystemFlags) {
    EXPECT_EQ(FlagWordText(AdFlagWord::kAttributeSystemFlags, 0x12),
              "18 (ATTR_REQ_PARTIAL_SET_MEMBER, SCHEMA_BASE_OBJECT)");
    EXPECT_EQ(FlagWordText(AdFlagWord::kCrossRefSystemFlags, 3), "3 (CR_NTDS_NC, CR_NTDS_DOMAIN)");
    // An attribute that is no flag word gives nothing.
    EXPECT_FALSE(FlagWordOf("cn"));
}

TEST(LogonHoursTest, EachHourIsItsTwoHalfHoursOfTheTimeMap) {
    // Monday to Friday, 08:00 to 18:00 UTC, as the test domain's shift worker has it.
    std::string hours(kLogonHoursBytes, '\0');
    // Hours are numbered from Sunday 00:00, lowest bit first in each byte. Monday 08:00 is hour 1
    // * 24 + 8 = 32, which is bit 0 of byte 4.
    for (int day = 1; day <= 5; ++day)
        for (int hour = 8; hour < 18; ++hour)
            hours[(day * 24 + hour) / 8] |= static_cast<char>(1 << ((day * 24 + hour) % 8));
    std::optional<std::array<uint8_t, kTimeMapBytes>> map = TimeMapOfLogonHours(hours);
    ASSERT_TRUE(map);
    // The grid reads day d, half hour k at bit k % 8 of byte (6 * d + k / 8 + 2) % 42.
    for (int day = 0; day < 7; ++day) {
        // Checks all 336 half hours, so an hour set in the wrong place shows as well as one that
        // is missing.
        for (int half = 0; half < 48; ++half) {
            // Hours 8 to 17 are the half hours 16 to 35, so the end at 36 is exclusive.
            bool allowed = day >= 1 && day <= 5 && half >= 16 && half < 36;
            // The map is shifted by two bytes and wraps: Sunday starts at byte 2, and Saturday's
            // last byte is (36 + 5 + 2) % 42 = 1.
            uint8_t byte = (*map)[(6 * day + half / 8 + 2) % kTimeMapBytes];
            EXPECT_EQ((byte >> (half % 8) & 1) == 1, allowed) << day << " " << half;
        }
    }
}

// The full and empty weeks show that no bit is lost or invented; the single last hour shows the
// wrap at the end of the map.
TEST(LogonHoursTest, AllAndNoneAndTheLastHourOfTheWeek) {
    auto all = TimeMapOfLogonHours(std::string(kLogonHoursBytes, '\xFF'));
    ASSERT_TRUE(all);
    for (uint8_t byte : *all)
        EXPECT_EQ(byte, 0xFF);
    auto none = TimeMapOfLogonHours(std::string(kLogonHoursBytes, '\0'));
    ASSERT_TRUE(none);
    for (uint8_t byte : *none)
        EXPECT_EQ(byte, 0);
    // Saturday 23:00 is the last two half hours of the week: byte 1's top bits.
    std::string last(kLogonHoursBytes, '\0');
    // The top bit of byte 20 is hour 20 * 8 + 7 = 167, which is 6 * 24 + 23.
    last[20] = '\x80';
    auto map = TimeMapOfLogonHours(last);
    ASSERT_TRUE(map);
    EXPECT_EQ((*map)[1], 0xC0);
    // A value one byte short, one byte long or empty is refused, not padded or cut.
    EXPECT_FALSE(TimeMapOfLogonHours(std::string(20, '\xFF')));
    EXPECT_FALSE(TimeMapOfLogonHours(std::string(22, '\xFF')));
    EXPECT_FALSE(TimeMapOfLogonHours(""));
}

// Shared by the DN-Binary and DN-String tests, which read data differently. Where parses is false,
// data and dn are not looked at.
struct DnDataCase : NamedCase {
    std::string_view value;
    bool parses;
    std::string_view data; // hex of the bytes (DN-Binary) or the text (DN-String)
    std::string_view dn;
};

class DnBinaryTest : public ::testing::TestWithParam<DnDataCase> {};

// The expected hex goes through Unhex and is compared as bytes, so lower-case digits in the value
// match upper-case ones in the table.
TEST_P(DnBinaryTest, SplitsDataAndDn) {
    std::optional<DnWithBinary> parsed = ParseDnBinary(GetParam().value);
    // Once this holds, an absent result is an expected refusal, and the test can return without
    // looking further.
    ASSERT_EQ(parsed.has_value(), GetParam().parses);
    if (!parsed)
        return;
    EXPECT_EQ(std::string(parsed->data.begin(), parsed->data.end()), Unhex(GetParam().data));
    EXPECT_EQ(parsed->dn, GetParam().dn);
}

// The count is of hex digits, not bytes: 32 digits make 16 bytes, and an odd count is refused. A
// colon must stand right after the counted digits, so B:2:ABCD fails at the C. What follows that
// colon is the DN, including colons of its own.
const DnDataCase kDnBinaries[] = {
    {{"well_known_users"},
     "B:32:A9D1CA15768811D1ADED00C04FD8D5CD:CN=Users,DC=tree,DC=test",
     true,
     "A9D1CA15768811D1ADED00C04FD8D5CD",
     "CN=Users,DC=tree,DC=test"},
    {{"lower_case_hex"}, "B:4:ab01:CN=x", true, "AB01", "CN=x"},
    {{"empty_data"}, "B:0::CN=x", true, "", "CN=x"},
    {{"dn_with_colon"}, "B:2:00:CN=a:b,DC=x", true, "00", "CN=a:b,DC=x"},
    {{"odd_count"}, "B:3:ABC:CN=x", false, "", ""},
    {{"count_past_the_end"}, "B:40:AB:CN=x", false, "", ""},
    {{"count_short_of_the_colon"}, "B:2:ABCD:CN=x", false, "", ""},
    {{"not_hex"}, "B:2:ZZ:CN=x", false, "", ""},
    {{"no_count"}, "B::AB:CN=x", false, "", ""},
    {{"negative_count"}, "B:-2:AB:CN=x", false, "", ""},
    {{"huge_count"}, "B:99999999999999999999999:AB:CN=x", false, "", ""},
    {{"string_tag"}, "S:2:ab:CN=x", false, "", ""},
    {{"plain_dn"}, "CN=x", false, "", ""},
    {{"empty"}, "", false, "", ""},
};
INSTANTIATE_TEST_SUITE_P(DnBinaries, DnBinaryTest, ValuesIn(kDnBinaries), CaseName());

class DnStringTest : public ::testing::TestWithParam<DnDataCase> {};

// The text is compared as it stands, without hex decoding.
TEST_P(DnStringTest, SplitsTextAndDn) {
    std::optional<DnWithString> parsed = ParseDnString(GetParam().value);
    ASSERT_EQ(parsed.has_value(), GetParam().parses);
    if (!parsed)
        return;
    EXPECT_EQ(parsed->text, GetParam().data);
    EXPECT_EQ(parsed->dn, GetParam().dn);
}

// The count is in bytes: the accented letter takes two, so its six bytes are five characters. The
// text is taken by count and not up to the next colon, which is how a:b:c stays whole. An empty DN
// is accepted, but the colon before it is required.
const DnDataCase kDnStrings[] = {
    {{"text"}, "S:5:hello:CN=x,DC=y", true, "hello", "CN=x,DC=y"},
    {{"text_with_colons"}, "S:5:a:b:c:CN=x", true, "a:b:c", "CN=x"},
    {{"utf8_counted_in_bytes"}, "S:6:caf\xC3\xA9!:CN=x", true, "caf\xC3\xA9!", "CN=x"},
    {{"empty_dn"}, "S:1:a:", true, "a", ""},
    {{"count_past_the_end"}, "S:9:ab:", false, "", ""},
    {{"no_colon_after_the_text"}, "S:1:ab", false, "", ""},
    {{"binary_tag"}, "B:2:ab:CN=x", false, "", ""},
};
INSTANTIATE_TEST_SUITE_P(DnStrings, DnStringTest, ValuesIn(kDnStrings), CaseName());

} // namespace
} // namespace treescan::testing
