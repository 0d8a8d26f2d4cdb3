// The vocabulary of the directory interface: attribute values (one alternative per shape of
// syntax), schema definitions, an object's attributes, file servers with their partitions and
// volumes, and the ASCII case folding every name comparison uses. Plain value types.
#pragma once

#include "platform/client_sdk.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace treescan::client {

// An object as the directory hands it to the operations (directory.h).
using ObjectId = size_t;
constexpr ObjectId kNoObject = static_cast<ObjectId>(-1);

// ---- Attribute values ---------------------------------------------------------------------

using Bytes = std::vector<uint8_t>;

// ---- Attribute values, one alternative per shape of syntax --------------------------------

struct UnknownValue { // 0
    std::string attribute;
    uint32_t syntax = 0;
    Bytes bytes;
};
struct TextValue { // 1, 2, 3, 4, 5, 10, 20
    std::string text;
};
struct TextListValue { // 6 (Case Ignore List), 18 (Postal Address)
    std::vector<std::string> items;
};
struct NumberValue { // 7 (Boolean), 8 (Integer), 22 (Counter), 24 (Time), 27 (Interval)
    uint32_t number = 0;
};
struct OctetsValue { // 9 (Octet String), 21 (Stream content)
    Bytes bytes;
};
struct FaxValue { // 11
    std::string number;
    uint32_t bits = 0;
    Bytes bitData;
};
struct NetAddressValue { // 12
    uint32_t type = 0;
    Bytes bytes;
};
struct OctetListValue { // 13
    std::vector<Bytes> items;
};
struct EmailValue { // 14
    uint32_t type = 0;
    std::string address;
};
struct PathValue { // 15
    uint32_t nameSpace = 0;
    std::string volume;
    std::string path;
};
struct ReplicaPointerValue { // 16
    std::string server;
    int32_t type = 0;
    int32_t number = 0;
    std::vector<NetAddressValue> addresses;
};
struct AclValue { // 17
    std::string protectedAttr;
    std::string subject;
    uint32_t privileges = 0;
};
struct TimestampValue { // 19
    uint32_t seconds = 0;
    uint32_t event = 0;
};
struct BackLinkValue { // 23
    uint32_t remoteId = 0;
    std::string object;
};
struct TypedNameValue { // 25
    std::string object;
    uint32_t level = 0;
    uint32_t interval = 0;
};
struct HoldValue { // 26
    std::string object;
    uint32_t amount = 0;
};

using Value =
    std::variant<UnknownValue, TextValue, TextListValue, NumberValue, OctetsValue, FaxValue,
                 NetAddressValue, OctetListValue, EmailValue, PathValue, ReplicaPointerValue,
                 AclValue, TimestampValue, BackLinkValue, TypedNameValue, HoldValue>;

// ---- Schema ---------------------------------------------------------------------------------

struct AttributeDef {
    std::string name; // canonical spelling
    uint32_t syntax = 0;
    uint32_t flags = 0;
    uint32_t lower = 0;
    uint32_t upper = 0;
};

struct ClassDef {
    std::string name;
    uint32_t flags = 0;
    // The five item lists in delivery order: super classes, containment, naming, mandatory,
    // optional. Names as the definitions spell them.
    std::vector<std::string> super;
    std::vector<std::string> containment;
    std::vector<std::string> naming;
    std::vector<std::string> mandatory;
    std::vector<std::string> optional;
};

// ---- Object attributes ----------------------------------------------------------------------

struct Attribute {
    std::string name; // canonical spelling, as the schema defines it
    uint32_t syntax = 0;
    std::vector<Value> values;
};

// ---- File servers ---------------------------------------------------------------------------

struct PartitionReplica {
    std::string root; // full name of the partition root, canonical
    uint32_t type = 0;
};

struct VolumeRestriction {
    uint32_t objectId = 0;
    uint32_t limit = 0;
};

struct VolumeInfo {
    uint16_t totalBlocks = 0;
    uint16_t sectorsPerBlock = 0;
    uint16_t availableBlocks = 0;
    uint16_t totalDirEntries = 0;
    uint16_t availableDirEntries = 0;
    uint16_t volRemovableFlag = 0;
};

struct Volume {
    std::string name;
    uint16_t number = 0;
    std::vector<VOLUME_SEGMENT> segments;
    std::vector<VolumeRestriction> restrictions;
    VolumeInfo info;
    VOLUME_INFO_BY_LEVEL_DEF level1{};
    VOLUME_INFO_BY_LEVEL_DEF2 level2{};
};

struct FileServer {
    std::string name; // full name of its File Server object, canonical
    ObjectId object = kNoObject;
    bool connected = false;
    std::vector<PartitionReplica> partitions;
    std::vector<Volume> volumes;
};

// ---- Names ----------------------------------------------------------------------------------

constexpr char FoldChar(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// ASCII case folding used for every name comparison of the directory.
inline std::string FoldName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
        c = FoldChar(c);
    return folded;
}

// The folded form of name in a buffer reused between lookups, which saves an allocation per
// lookup of a long name; valid until the next call on the same thread.
inline const std::string& FoldedKey(std::string_view name) {
    thread_local std::string key;
    key.assign(name);
    for (char& c : key)
        c = FoldChar(c);
    return key;
}

// Eight bytes of a name, ASCII lower-case letters made upper-case, all at once: a byte is
// flagged when its low seven bits lie in 'a'..'z' and its high bit is clear.
constexpr uint64_t FoldWord(uint64_t word) {
    constexpr uint64_t ones = 0x0101010101010101u;
    constexpr uint64_t high = 0x8080808080808080u;
    uint64_t low = word & ~high;
    uint64_t fromA = low + (0x80 - 'a') * ones;     // high bit set where low >= 'a'
    uint64_t pastZ = low + (0x80 - 'z' - 1) * ones; // high bit set where low > 'z'
    uint64_t lower = fromA & ~pastZ & ~word & high;
    return word - (lower >> 2); // 'a' - 'A' is 0x20, the high bit moved down by two
}

// Names are compared and hashed a word at a time: eight bytes at every multiple of eight, the
// last word ending with the name (it overlaps the one before when the length is no multiple of
// eight). A name shorter than eight bytes is one word, ShortNameWord. Two names of one length
// thus give words at the same places, each loaded at once.
inline uint64_t NameWordAt(std::string_view name, size_t at) { // at + 8 <= name.size()
    uint64_t word = 0;
    std::memcpy(&word, name.data() + at, 8);
    return word;
}

// A name shorter than eight bytes as a word: its first and last four bytes (which may overlap),
// or its bytes when shorter than four.
inline uint64_t ShortNameWord(std::string_view name) {
    if (name.size() >= 4) {
        uint32_t first = 0;
        uint32_t last = 0;
        std::memcpy(&first, name.data(), 4);
        std::memcpy(&last, name.data() + name.size() - 4, 4);
        return static_cast<uint64_t>(first) | static_cast<uint64_t>(last) << 32;
    }
    uint64_t word = 0;
    for (size_t i = 0; i < name.size(); ++i)
        word |= static_cast<uint64_t>(static_cast<uint8_t>(name[i])) << (8 * i);
    return word;
}

inline bool NameWordsEqual(uint64_t a, uint64_t b) {
    return a == b || FoldWord(a) == FoldWord(b);
}

inline bool NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    size_t size = a.size();
    if (size < 8)
        return NameWordsEqual(ShortNameWord(a), ShortNameWord(b));
    for (size_t at = 0; at + 8 < size; at += 8) {
        if (!NameWordsEqual(NameWordAt(a, at), NameWordAt(b, at)))
            return false;
    }
    return NameWordsEqual(NameWordAt(a, size - 8), NameWordAt(b, size - 8));
}

// A hash of the folded name, computed a word at a time without a folded copy.
inline uint64_t FoldedHashOf(std::string_view name) {
    constexpr uint64_t kMix = 0x9e3779b97f4a7c15u;
    uint64_t hash = (name.size() + 1) * kMix;
    auto mix = [&](uint64_t word) { hash = std::rotl((hash ^ FoldWord(word)) * kMix, 29); };
    size_t size = name.size();
    if (size < 8) {
        mix(ShortNameWord(name));
    } else {
        for (size_t at = 0; at + 8 < size; at += 8)
            mix(NameWordAt(name, at));
        mix(NameWordAt(name, size - 8));
    }
    return hash ^ (hash >> 32);
}

// A summary of a set of names that rules most other names out without comparing them: each
// name sets one bit of 64, picked by its length and its first and last bytes with ASCII case
// ignored. A name whose bit is clear is none of the set's; one whose bit is set may be.
class NameFilter {
  public:
    void Add(std::string_view name) { bits_ |= Bit(name); }
    bool MayHold(std::string_view name) const { return (bits_ & Bit(name)) != 0; }

  private:
    static uint64_t Bit(std::string_view name) {
        if (name.empty())
            return 1;
        // With bit 5 set, both cases of an ASCII letter are one byte, and equal bytes stay
        // equal: names NamesEqual calls equal get one key.
        auto folded = [](char c) { return static_cast<uint64_t>(static_cast<uint8_t>(c) | 0x20); };
        uint64_t key = name.size() | folded(name.front()) << 16 | folded(name.back()) << 24;
        return uint64_t{1} << ((key * 0x9e3779b97f4a7c15u) >> 58);
    }

    uint64_t bits_ = 0;
};

// The filter of the attributes' names.
inline NameFilter NamesOf(std::span<const Attribute> attributes) {
    NameFilter names;
    for (const Attribute& attribute : attributes)
        names.Add(attribute.name);
    return names;
}

// Hashing and equality of names with ASCII case ignored, for maps searched by any spelling of
// a name through a std::string_view.
struct NameKeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const {
        return static_cast<size_t>(FoldedHashOf(name));
    }
};
struct NameKeyEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return NamesEqual(a, b); }
};

} // namespace treescan::client
