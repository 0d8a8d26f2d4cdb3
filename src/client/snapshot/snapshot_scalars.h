// Reading the scalar forms of a snapshot: texts, integers in decimal or 0x hex with range
// checks, booleans, times, hex texts, and mappings with a fixed set of keys. Each reader fails
// with "WHAT expects ..., found ..." at the node.
#pragma once

#include "client/snapshot/yaml_event_reader.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace treescan::client {

// "a text", "a list", "a mapping" or "nothing".
std::string_view KindName(const YamlNode& node);
// A text for messages: quoted, control characters escaped, long texts shortened.
std::string Quoted(std::string_view text);
// `"key"` for use as the WHAT of messages.
std::string KeyLabel(std::string_view key);

[[noreturn]] void FailKind(const YamlNode& node, std::string_view what, std::string_view expected);
void ExpectKind(const YamlNode& node, NodeKind kind, std::string_view what);

// Any non-null scalar, as written, without a NUL character: a text reaches the caller as a C
// string, which would end at the NUL.
std::string_view ExpectText(const YamlNode& node, std::string_view what);
// Any non-null scalar as the bytes of a value that holds bytes (octet strings, streams), NUL
// characters included.
Bytes ExpectTextBytes(const YamlNode& node, std::string_view what);
// An integer from min to max.
int64_t ExpectInteger(const YamlNode& node, int64_t min, int64_t max, std::string_view what);
// -2147483648 to 4294967295, kept as 32 bits.
uint32_t Expect32(const YamlNode& node, std::string_view what);
uint16_t Expect16(const YamlNode& node, std::string_view what);
uint8_t ExpectByte(const YamlNode& node, std::string_view what);
// true or false.
bool ExpectBool(const YamlNode& node, std::string_view what);
// true (1), false (0) or an integer from 0 to max.
uint32_t ExpectFlagNumber(const YamlNode& node, uint32_t max, std::string_view what);
// "YYYY-MM-DDTHH:MM:SSZ" (UTC) or integer seconds since 1970, kept as 32 bits.
uint32_t ExpectTime(const YamlNode& node, std::string_view what);
// Pairs of hexadecimal digits; blanks between pairs are ignored.
Bytes ExpectHex(const YamlNode& node, std::string_view what);

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day);

// Which keys of a fixed set a mapping held.
class KeySet {
  public:
    bool Has(size_t index) const { return (seen_ >> index) & 1u; }
    size_t Count() const;
    void Add(size_t index) { seen_ |= uint64_t{1} << index; }

  private:
    uint64_t seen_ = 0;
};

// Reads the mapping that starts at `mapping`: every key must be one of `keys` (at most 64),
// each at most once; onKey(index, keyNode) is called for each and must read its value.
// `what` names the mapping in messages ("an object", "a server", ...).
template <typename OnKey>
KeySet ReadFields(YamlEventReader& reader, const YamlNode& mapping,
                  std::span<const std::string_view> keys, std::string_view what, OnKey&& onKey);

// Fails with "missing key "KEY" in WHAT" at the mapping unless the key was given.
void RequireKey(const KeySet& given, std::span<const std::string_view> keys, size_t index,
                const YamlNode& mapping, std::string_view what);
// RequireKey for every key of the set.
void RequireAllKeys(const KeySet& given, std::span<const std::string_view> keys,
                    const YamlNode& mapping, std::string_view what);

// The key of a mapping entry, which must be a text.
YamlNode ReadKey(YamlEventReader& reader);

template <typename OnKey>
KeySet ReadFields(YamlEventReader& reader, const YamlNode& mapping,
                  std::span<const std::string_view> keys, std::string_view what, OnKey&& onKey) {
    ExpectKind(mapping, NodeKind::Mapping, what);
    KeySet given;
    while (!reader.AtCollectionEnd()) {
        YamlNode key = ReadKey(reader);
        size_t index = 0;
        while (index < keys.size() && keys[index] != key.text)
            ++index;
        if (index == keys.size())
            Fail(key.pos, "unknown key " + Quoted(key.text) + " in " + std::string(what));
        if (given.Has(index))
            Fail(key.pos, "key " + Quoted(key.text) + " is given twice");
        given.Add(index);
        onKey(index, key);
    }
    return given;
}

} // namespace treescan::client
