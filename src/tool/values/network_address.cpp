/*
 * Turns a network address into one line of text that ends in the name of its type. The bytes are
 * first written as hex digits, and the type then decides how these are grouped and separated;
 * AppleTalk is decoded from the raw bytes instead. The line is built in a local buffer and copied
 * to the caller at the end. Addresses shorter than their type expects show what they have.
 */
#include "tool/values/network_address.h"

#include "tool/values/value_text.h"

#include <cstring>

namespace {

constexpr size_t kAddressText = 257;
// 120 bytes make 240 digits, which leaves 16 characters and the terminator of the 257 for the
// label.
constexpr uint32_t kMaxHexBytes = 120;
// 100 bytes make 200 digits; with the numbers, the medium and the label the line reaches 231
// characters at most.
constexpr uint32_t kMaxAppleTalkNode = 100;

// The hexadecimal text H of the first 120 bytes at most, and its length.
struct Hex_Text_T {
    char digits[2 * kMaxHexBytes + 1];
    size_t length;
};

void BuildHexText(const Net_Address_T* netAddress, Hex_Text_T* hex) {
    uint32_t bytes =
        netAddress->addressLength < kMaxHexBytes ? netAddress->addressLength : kMaxHexBytes;
    // As "%02X" for each byte.
    static const char kHexDigits[] = "0123456789ABCDEF";
    for (uint32_t i = 0; i < bytes; ++i) {
        hex->digits[2 * i] = kHexDigits[netAddress->address[i] >> 4];
        hex->digits[2 * i + 1] = kHexDigits[netAddress->address[i] & 0x0F];
    }
    // Counted in digits, not bytes, as are the offsets passed to AppendHexPart.
    hex->length = 2 * static_cast<size_t>(bytes);
    hex->digits[hex->length] = '\0';
}

// Appends H[from..to), cut at the end of H: a short address shows the digits it has.
void AppendHexPart(Value_Text_T* text, const Hex_Text_T* hex, size_t from, size_t to) {
    // This also keeps end - from below from wrapping around when the part starts past the last
    // digit.
    if (from >= hex->length)
        return;
    size_t end = to < hex->length ? to : hex->length;
    AppendValueChars(text, std::string_view(hex->digits + from, end - from));
}

// Three groups of H separated by colons (IPX, SDLC, Token Ring/Ethernet).
void AppendGroups(Value_Text_T* text, const Hex_Text_T* hex, size_t first, size_t second,
                  size_t third) {
    // The parameters are end offsets, not group lengths: 8, 20, 24 gives groups of 8, 12 and 4
    // digits.
    AppendHexPart(text, hex, 0, first);
    AppendValueChars(text, ":");
    AppendHexPart(text, hex, first, second);
    AppendValueChars(text, ":");
    AppendHexPart(text, hex, second, third);
}

// Each name is padded to seven characters, so the digits after it start in the same column.
const char* AppleTalkMedium(uint8_t medium) {
    switch (medium) {
    case 3:
        return "Ether  ";
    case 4:
        return "Arcnet ";
    case 5:
        return "Token  ";
    case 6:
        return "FDDI   ";
    default:
        return "Other  ";
    }
}

// Fields whose bytes lie past the address's end are left out.
void AppendAppleTalk(Value_Text_T* text, const Net_Address_T* netAddress) {
    const uint8_t* a = netAddress->address;
    uint32_t length = netAddress->addressLength;
    if (length >= 5) {
        // The low byte comes first: 0x2C then 0x01 is 300, shown as "00300". Byte 0 of the address
        // is not shown.
        unsigned network = a[1] | (a[2] << 8);
        unsigned node = a[3] | (a[4] << 8);
        AppendValueText(text, "%05u-%05u ", network, node);
    }
    if (length >= 6)
        AppendValueText(text, "%s", AppleTalkMedium(a[5]));
    if (length >= 7) {
        uint32_t count = a[6];
        if (count > kMaxAppleTalkNode) {
            AppendValueChars(text, "ERROR: Address too long ");
        } else {
            // The count stored in byte 6 may exceed what is there: with a length of 9 and a count
            // of 6, only the 2 bytes present are shown.
            uint32_t present = length - 7;
            uint32_t shown = count < present ? count : present;
            for (uint32_t i = 0; i < shown; ++i)
                AppendValueText(text, "%02X", a[7 + i]);
        }
    }
    AppendValueChars(text, " (AppleTalk)");
}

} // namespace

int16_t FormatNetworkAddress(const Net_Address_T* netAddress, char* dest) {
    char buffer[kAddressText];
    Value_Text_T text;
    StartValueText(&text, buffer, sizeof buffer);
    int16_t result = 0;

    if (netAddress->addressLength == 0) {
        AppendValueChars(&text, "[zero length address]");
        result = -8;
    } else {
        Hex_Text_T hex;
        BuildHexText(netAddress, &hex);
        switch (netAddress->addressType) {
        case NT_IPX:
            AppendGroups(&text, &hex, 8, 20, 24);
            AppendValueChars(&text, " (IPX)");
            break;
        case NT_IP:
            // Four bytes are shown and later ones ignored: C0 A8 00 01 becomes "C0.A8.00.01". The
            // dots are written even where digits are lacking.
            AppendHexPart(&text, &hex, 0, 2);
            for (size_t from = 2; from < 8; from += 2) {
                AppendValueChars(&text, ".");
                AppendHexPart(&text, &hex, from, from + 2);
            }
            AppendValueChars(&text, " (IP in hex)");
            break;
        case NT_SDLC:
            AppendGroups(&text, &hex, 4, 10, 20);
            AppendValueChars(&text, " (SDLC)");
            break;
        case NT_TOKENRING_ETHERNET:
            AppendGroups(&text, &hex, 4, 10, 20);
            AppendValueChars(&text, " (TokenRing/Ethernet)");
            break;
        case NT_OSI:
            AppendValueText(&text, "%s (OSI)", hex.digits);
            break;
        case NT_APPLETALK:
            AppendAppleTalk(&text, netAddress);
            break;
        case NT_COUNT:
            AppendValueText(&text, "%sCOUNT", hex.digits);
            break;
        default:
            AppendValueText(&text, "%sUnknown: Type %lu", hex.digits,
                            static_cast<unsigned long>(netAddress->addressType));
            break;
        }
    }
    // The extra byte is the terminator; dest needs room for the full 257.
    std::memcpy(dest, buffer, text.used + 1);
    return result;
}
