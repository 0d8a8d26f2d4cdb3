/*
 * Turns one Value into a flat run of bytes and back. EncodeValue writes the index of the
 * alternative the value holds and passes that alternative to PutFields; DecodeValue reads the
 * index, has MakeAlternative build an empty alternative and fills it with GetFields. Both
 * directions walk the same kFields list, so they agree on the order of fields. The index is the
 * alternative's position in Value, so reordering that variant changes the encoding.
 */
#include "client/core/value_codec.h"

#include <limits>
#include <string>
#include <tuple>

namespace treescan::client {

namespace {

// Field writers and readers; a reader gives false when the bytes run out.
void Put(ByteWriter& w, uint32_t number) {
    w.PutU32(number);
}
// The cast keeps the bit pattern: -1 travels as 0xFFFFFFFF, and the matching Get turns it back
// into -1.
void Put(ByteWriter& w, int32_t number) {
    w.PutU32(static_cast<uint32_t>(number));
}
void Put(ByteWriter& w, const std::string& text) {
    w.PutText(text);
}
void Put(ByteWriter& w, const Bytes& bytes) {
    w.PutBytes(bytes);
}

bool Get(ByteReader& r, uint32_t& number) {
    auto word = r.U32();
    if (word)
        number = *word;
    return word.has_value();
}
bool Get(ByteReader& r, int32_t& number) {
    uint32_t word = 0;
    if (!Get(r, word))
        return false;
    number = static_cast<int32_t>(word);
    return true;
}
bool Get(ByteReader& r, std::string& text) {
    auto view = r.Text();
    if (view)
        text.assign(*view);
    return view.has_value();
}
bool Get(ByteReader& r, Bytes& bytes) {
    auto view = r.Bytes();
    if (view)
        bytes.assign(view->begin(), view->end());
    return view.has_value();
}

// Declared ahead of the list templates, whose calls for each item must see these overloads; the
// bodies need kFields and PutFields, which come further down.
void Put(ByteWriter& w, const NetAddressValue& v);
bool Get(ByteReader& r, NetAddressValue& v);

// A list: its count, then its items.
template <typename T> void Put(ByteWriter& w, const std::vector<T>& items) {
    Put(w, static_cast<uint32_t>(items.size()));
    for (const T& item : items)
        Put(w, item);
}
template <typename T> bool Get(ByteReader& r, std::vector<T>& items) {
    uint32_t count = 0;
    if (!Get(r, count))
        return false;
    items.clear();
    // No room is reserved from the count, as it comes from the bytes: a count of 1000 with data
    // for two items fails at the third, leaving two in items.
    for (uint32_t i = 0; i < count; ++i) {
        T item{};
        if (!Get(r, item))
            return false;
        items.push_back(std::move(item));
    }
    return true;
}

// The fields of each value record in the order they travel; one list serves both directions.
template <typename T> constexpr auto kFields = std::tuple<>{};
// A record type without its own list falls back to the empty tuple, which PutFields and GetFields
// reject at compile time.
template <>
constexpr auto kFields<UnknownValue> =
    std::tuple{&UnknownValue::attribute, &UnknownValue::syntax, &UnknownValue::bytes};
template <> constexpr auto kFields<TextValue> = std::tuple{&TextValue::text};
template <> constexpr auto kFields<TextListValue> = std::tuple{&TextListValue::items};
template <> constexpr auto kFields<NumberValue> = std::tuple{&NumberValue::number};
template <> constexpr auto kFields<OctetsValue> = std::tuple{&OctetsValue::bytes};
template <>
constexpr auto kFields<FaxValue> =
    std::tuple{&FaxValue::number, &FaxValue::bits, &FaxValue::bitData};
template <>
constexpr auto kFields<NetAddressValue> =
    std::tuple{&NetAddressValue::type, &NetAddressValue::bytes};
template <> constexpr auto kFields<OctetListValue> = std::tuple{&OctetListValue::items};
template <>
constexpr auto kFields<EmailValue> = std::tuple{&EmailValue::type, &EmailValue::address};
template <>
constexpr auto kFields<PathValue> =
    std::tuple{&PathValue::nameSpace, &PathValue::volume, &PathValue::path};
template <>
constexpr auto kFields<ReplicaPointerValue> =
    std::tuple{&ReplicaPointerValue::server, &ReplicaPointerValue::type,
               &ReplicaPointerValue::number, &ReplicaPointerValue::addresses};
template <>
constexpr auto kFields<AclValue> =
    std::tuple{&AclValue::protectedAttr, &AclValue::subject, &AclValue::privileges};
template <>
constexpr auto kFields<TimestampValue> =
    std::tuple{&TimestampValue::seconds, &TimestampValue::event};
template <>
constexpr auto kFields<BackLinkValue> =
    std::tuple{&BackLinkValue::remoteId, &BackLinkValue::object};
template <>
constexpr auto kFields<TypedNameValue> =
    std::tuple{&TypedNameValue::object, &TypedNameValue::level, &TypedNameValue::interval};
template <> constexpr auto kFields<HoldValue> = std::tuple{&HoldValue::object, &HoldValue::amount};

template <typename T> void PutFields(ByteWriter& w, const T& v) {
    static_assert(std::tuple_size_v<decltype(kFields<T>)> > 0, "a value record without fields");
    // The comma fold writes the fields strictly from left to right, so a FaxValue travels as
    // number, bits, bitData.
    std::apply([&](auto... field) { (Put(w, v.*field), ...); }, kFields<T>);
}
template <typename T> bool GetFields(ByteReader& r, T& v) {
    static_assert(std::tuple_size_v<decltype(kFields<T>)> > 0, "a value record without fields");
    // The && fold stops at the first field that cannot be read; the fields after it keep what they
    // held.
    return std::apply([&](auto... field) { return (Get(r, v.*field) && ...); }, kFields<T>);
}

void Put(ByteWriter& w, const NetAddressValue& v) {
    PutFields(w, v);
}
bool Get(ByteReader& r, NetAddressValue& v) {
    return GetFields(r, v);
}

// The alternative of Value at a run-time index, default-constructed.
template <size_t I = 0> std::optional<Value> MakeAlternative(size_t index) {
    if constexpr (I == std::variant_size_v<Value>) {
        return std::nullopt;
    } else {
        if (index == I)
            return Value(std::in_place_index<I>);
        return MakeAlternative<I + 1>(index);
    }
}

} // namespace

std::vector<uint8_t> EncodeValue(uint32_t syntax, const Value& value) {
    std::vector<uint8_t> encoded;
    EncodeValue(syntax, value, encoded);
    return encoded;
}

void EncodeValue(uint32_t syntax, const Value& value, std::vector<uint8_t>& encoded) {
    encoded.clear();
    // The vector's storage moves into the writer and comes back through Take, so encoded holds the
    // result only after the last statement.
    ByteWriter writer(std::numeric_limits<size_t>::max(), std::move(encoded));
    if (syntax == SYN_STREAM) {
        // The value itself is not looked at: a stream is written as an empty OctetsValue and
        // decodes as one.
        writer.PutU32(static_cast<uint32_t>(Value(OctetsValue{}).index()));
        PutFields(writer, OctetsValue{});
    } else {
        writer.PutU32(static_cast<uint32_t>(value.index()));
        std::visit([&](const auto& alternative) { PutFields(writer, alternative); }, value);
    }
    encoded = writer.Take();
}

std::optional<Value> DecodeValue(ByteReader& reader) {
    // Reads through a copy that is assigned back only after a complete value, so a failed decode
    // leaves the caller's reader where it was.
    ByteReader attempt = reader;
    auto index = attempt.U32();
    if (!index)
        return std::nullopt;
    std::optional<Value> value = MakeAlternative(*index);
    if (!value)
        return std::nullopt;
    bool complete =
        std::visit([&](auto& alternative) { return GetFields(attempt, alternative); }, *value);
    if (!complete)
        return std::nullopt;
    reader = attempt;
    return value;
}

std::optional<std::string_view> EncodedText(std::span<const uint8_t> encoded) {
    ByteReader reader(encoded);
    auto index = reader.U32();
    if (!index || *index != Value(std::in_place_type<TextValue>).index())
        return std::nullopt;
    auto text = reader.Text();
    // Bytes left over mean that this is not exactly one TextValue. The view returned points into
    // encoded, which must outlive it.
    if (!text || !reader.AtEnd())
        return std::nullopt;
    return text;
}

} // namespace treescan::client
