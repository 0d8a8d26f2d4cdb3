#include "client/entries/ad_binary.h"

#include <cstdint>
#include <cstdio>

namespace treescan::client::entries {

namespace {

constexpr size_t kSidHeaderBytes = 8;
constexpr uint8_t kSidRevision = 1;

uint8_t Byte(std::string_view bytes, size_t at) {
    return static_cast<uint8_t>(bytes[at]);
}

uint32_t LittleEndian32(std::string_view bytes, size_t at) {
    return Byte(bytes, at) | Byte(bytes, at + 1) << 8 | Byte(bytes, at + 2) << 16 |
           static_cast<uint32_t>(Byte(bytes, at + 3)) << 24;
}

} // namespace

std::optional<std::string> SidText(std::string_view bytes, size_t* used) {
    if (bytes.size() < kSidHeaderBytes || Byte(bytes, 0) != kSidRevision)
        return std::nullopt;
    size_t count = Byte(bytes, 1);
    size_t length = kSidHeaderBytes + 4 * count;
    if (bytes.size() < length)
        return std::nullopt;
    uint64_t authority = 0;
    for (size_t i = 2; i < kSidHeaderBytes; ++i)
        authority = authority << 8 | Byte(bytes, i);
    std::string text = "S-1-" + std::to_string(authority);
    for (size_t i = 0; i < count; ++i)
        text += "-" + std::to_string(LittleEndian32(bytes, kSidHeaderBytes + 4 * i));
    if (used)
        *used = length;
    return text;
}

std::optional<std::string> GuidText(std::string_view bytes) {
    if (bytes.size() != kGuidBytes)
        return std::nullopt;
    auto b = [&](size_t at) { return static_cast<unsigned>(Byte(bytes, at)); };
    char text[37];
    std::snprintf(text, sizeof text,
                  "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b(3),
                  b(2), b(1), b(0), b(5), b(4), b(7), b(6), b(8), b(9), b(10), b(11), b(12), b(13),
                  b(14), b(15));
    return std::string(text);
}

} // namespace treescan::client::entries
