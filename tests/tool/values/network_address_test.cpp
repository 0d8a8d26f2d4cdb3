// Network addresses as text, by address type; short addresses are never read past their end.
#include "support/named_case.h"
#include "tool/values/network_address.h"
#include "value_test_support.h"

#include <cstring>

namespace treescan::testing {
namespace {

// Turns raw address bytes into text with FormatNetworkAddress and compares both the text and the
// return code with what is expected. Format is the path the tests share: it builds the address
// record, calls the routine on a fresh block and hands back the text. Two tables feed one
// parameterized test, the first with complete layouts and empty addresses, the second with
// addresses that end early. The tests after them use addresses of 100 bytes and more, to reach the
// limits on bytes shown and on text length.
struct AddressCase : NamedCase {
    uint32_t type;
    std::string bytes;
    std::string expected;
    // Only the rows of length 0 name a code, -8; the others rely on this 0.
    int16_t result = 0;
};

// The text the routine gives for the address, written into a block of exactly 257 characters.
std::string Format(uint32_t type, const ExactBytes& bytes, int16_t* result) {
    auto address = Exact(Net_Address_T{type, bytes.size(), bytes.data()});
    // Room for 256 characters and the closing NUL. The block starts uninitialised, so the routine
    // has to write the NUL itself or the conversion to std::string below would read on.
    std::unique_ptr<char[]> dest(new char[257]);
    *result = FormatNetworkAddress(address.get(), dest.get());
    return dest.get();
}

class NetworkAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(NetworkAddressTest, FormatsByType) {
    const AddressCase& c = GetParam();
    ExactBytes bytes(c.bytes);
    // No row expects 1, so the second check fails if Format does not store the return code here.
    int16_t result = 1;
    EXPECT_EQ(Format(c.type, bytes, &result), c.expected);
    EXPECT_EQ(result, c.result);
}

// Takes ints because values such as 0xC0 in a braced list of char could be rejected as narrowing.
// Adding byte by byte also keeps zero bytes, at which a plain literal would end.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values)
        bytes += static_cast<char>(v);
    return bytes;
}

// In the "AppleTalk" row 0,0x0A gives 00010, 0,0x14 gives 00020, 0,3 gives Ether, and the count
// byte 2 lets 41 and 42 follow. A count of 101 puts an error text in place of the node bytes.
INSTANTIATE_TEST_SUITE_P(
    Layouts, NetworkAddressTest,
    ::testing::Values(
        AddressCase{"Ipx", 0, Bytes({0, 0, 0, 1, 0, 0, 0x1B, 0x12, 0x34, 0x56, 0x04, 0x51}),
                    "00000001:00001B123456:0451 (IPX)"},
        AddressCase{"IpxLongerThanLayout", 0,
                    Bytes({0, 0, 0, 1, 0, 0, 0x1B, 0x12, 0x34, 0x56, 0x04, 0x51, 0xEE, 0xEE}),
                    "00000001:00001B123456:0451 (IPX)"},
        AddressCase{"Ip", 1, Bytes({0xC0, 0xA8, 0x01, 0x02}), "C0.A8.01.02 (IP in hex)"},
        AddressCase{"Sdlc", 2, Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
                    "0102:030405:060708090A (SDLC)"},
        AddressCase{"TokenRingEthernet", 3, Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
                    "0102:030405:060708090A (TokenRing/Ethernet)"},
        AddressCase{"OsiShowsWholeHex", 4, Bytes({0x47, 0x00, 0x05, 0x80}), "47000580 (OSI)"},
        AddressCase{"AppleTalk", 5, Bytes({0, 0x0A, 0, 0x14, 0, 3, 2, 0x41, 0x42}),
                    "00010-00020 Ether  4142 (AppleTalk)"},
        AddressCase{"AppleTalkArcnet", 5, Bytes({0, 1, 0, 2, 0, 4, 0}),
                    "00001-00002 Arcnet  (AppleTalk)"},
        AddressCase{"AppleTalkToken", 5, Bytes({0, 0xFF, 0xFF, 0, 1, 5, 1, 0xAB}),
                    "65535-00256 Token  AB (AppleTalk)"},
        AddressCase{"AppleTalkFddi", 5, Bytes({0, 0, 0, 0, 0, 6, 0}),
                    "00000-00000 FDDI    (AppleTalk)"},
        AddressCase{"AppleTalkOtherMedium", 5, Bytes({0, 0x0A, 0, 0x14, 0, 9, 1, 0x41}),
                    "00010-00020 Other  41 (AppleTalk)"},
        AddressCase{"AppleTalkCountAboveHundred", 5, Bytes({0, 0x0A, 0, 0x14, 0, 3, 101, 0x41}),
                    "00010-00020 Ether  ERROR: Address too long  (AppleTalk)"},
        AddressCase{"Count", 7, Bytes({0xAB, 0xCD}), "ABCDCOUNT"},
        AddressCase{"UnknownType", 6, Bytes({0x01}), "01Unknown: Type 6"},
        // Lengths of 0 give the placeholder, whatever the type.
        AddressCase{"ZeroLengthIpx", 0, "", "[zero length address]", -8},
        AddressCase{"ZeroLengthAppleTalk", 5, "", "[zero length address]", -8},
        AddressCase{"ZeroLengthUnknown", 9, "", "[zero length address]", -8}),
    CaseName());

// Addresses shorter than their layout show the digits they have; missing groups stay empty.
INSTANTIATE_TEST_SUITE_P(
    ShortAddresses, NetworkAddressTest,
    ::testing::Values(
        AddressCase{"IpxFiveBytes", 0, Bytes({0, 0, 0, 1, 0xAA}), "00000001:AA: (IPX)"},
        AddressCase{"IpxOneByte", 0, Bytes({0x12}), "12:: (IPX)"},
        AddressCase{"IpTwoBytes", 1, Bytes({0xC0, 0xA8}), "C0.A8.. (IP in hex)"},
        AddressCase{"SdlcThreeBytes", 2, Bytes({1, 2, 3}), "0102:03: (SDLC)"},
        AddressCase{"TokenRingSevenBytes", 3, Bytes({1, 2, 3, 4, 5, 6, 7}),
                    "0102:030405:0607 (TokenRing/Ethernet)"},
        AddressCase{"AppleTalkFourBytes", 5, Bytes({0, 0x0A, 0, 0x14}), " (AppleTalk)"},
        AddressCase{"AppleTalkSixBytes", 5, Bytes({0, 0x0A, 0, 0x14, 0, 3}),
                    "00010-00020 Ether   (AppleTalk)"},
        AddressCase{"AppleTalkCountPastEnd", 5, Bytes({0, 0x0A, 0, 0x14, 0, 3, 5, 0x41, 0x42}),
                    "00010-00020 Ether  4142 (AppleTalk)"}),
    CaseName());

// 120 bytes make 240 digits, and the 15 characters of "Unknown: Type 9" bring the text to 255,
// just inside the limit of 256. The other 80 bytes leave no trace.
TEST(NetworkAddressLimits, LongUnknownTypeShowsFirst120Bytes) {
    ExactBytes bytes(std::string(200, '\x5A'));
    int16_t result = 1;
    std::string text = Format(9, bytes, &result);
    std::string hex;
    for (int i = 0; i < 120; ++i)
        hex += "5A";
    EXPECT_EQ(text, hex + "Unknown: Type 9");
    EXPECT_EQ(text.size(), 255u);
    EXPECT_EQ(result, 0);
}

// The full text would be 240 digits and the 24 characters of "Unknown: Type 4000000000", 264 in
// all. The cut at 256 leaves 16 characters after the digits, so the type number ends after "40".
TEST(NetworkAddressLimits, TextLongerThanBufferIsCutAt256) {
    ExactBytes bytes(std::string(130, '\x01'));
    int16_t result = 1;
    std::string text = Format(4000000000u, bytes, &result);
    EXPECT_EQ(text.size(), 256u);
    EXPECT_EQ(text.substr(240), "Unknown: Type 40");
}

// A count of 100 is still accepted, where 101 gives the error text in the table above.
TEST(NetworkAddressLimits, LongAppleTalkNodeFitsTheText) {
    std::string bytes = Bytes({0, 1, 0, 2, 0, 3, 100}) + std::string(100, '\x7E');
    ExactBytes address(bytes);
    int16_t result = 1;
    std::string text = Format(5, address, &result);
    // 19 characters for "00001-00002 Ether  ", two digits for each of the 100 node bytes, and 12
    // for " (AppleTalk)".
    EXPECT_EQ(text.size(), 19u + 200u + 12u);
    EXPECT_EQ(text.substr(0, 21), "00001-00002 Ether  7E");
    EXPECT_EQ(text.substr(text.size() - 14), "7E (AppleTalk)");
}

} // namespace
} // namespace treescan::testing
