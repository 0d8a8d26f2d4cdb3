/*
 * Converts a directory value to bytes and back: the index of its alternative in Value as a 32-bit
 * number, then that alternative's fields. EncodeValue selects a PutFields overload through
 * std::visit; DecodeValue makes an empty alternative from the index and has the matching GetFields
 * fill it. Each such pair must handle the same fields in the same order. The order of Value's
 * alternatives is part of the format too, so changing either makes bytes encoded earlier read back
 * wrongly.
 */
#include "client/value_codec.h"

#include <limits>
#include <string>

namespace treescan::client {

namespace {

void Put(ByteWriter& w, uint32_t number) {
    w.PutU32(number);
}
void Put(ByteWriter& w, int32_t number) {
    // The bit pattern is kept: -1 is written as 0xFFFFFFFF, and the matching Get casts it back to
    // -1.
    w.PutU32(static_cast<uint32_t>(number));
}
void Put(ByteWriter& w, const std::string& text) {
    w.PutText(text);
}
void Put(ByteWriter& w, const Bytes& bytes) {
    w.PutBytes(bytes);
}

// Declared above the vector template, whose call for each item relies on the overloads that
// ordinary lookup finds before it.
void Put(ByteWriter& w, const NetAddressValue& v) {
    Put(w, v.type);
    Put(w, v.bytes);
}

// The count goes first, so an empty list is the single number 0 and a list of two texts is 2, then
// both texts.
template <typename T> void Put(ByteWriter& w, const std::vector<T>& items) {
    Put(w, static_cast<uint32_t>(items.size()));
    for (const T& item : items)
        Put(w, item);
}

// The attribute and syntax are fields of the value itself; the syntax passed to EncodeValue is not
// written.
void PutFields(ByteWriter& w, const UnknownValue& v) {
    Put(w, v.attribute);
    Put(w, v.syntax);
    Put(w, v.bytes);
}
void PutFields(ByteWriter& w, const TextValue& v) {
    Put(w, v.text);
}
void PutFields(ByteWriter& w, const TextListValue& v) {
    Put(w, v.items);
}
void PutFields(ByteWriter& w, const NumberValue& v) {
    Put(w, v.number);
}
void PutFields(ByteWriter& w, const OctetsValue& v) {
    Put(w, v.bytes);
}
void PutFields(ByteWriter& w, const FaxValue& v) {
    Put(w, v.number);
    Put(w, v.bits);
    Put(w, v.bitData);
}
// Uses the field overload, so an address has the same layout alone as inside a replica pointer's
// list.
void PutFields(ByteWriter& w, const NetAddressValue& v) {
    Put(w, v);
}
void PutFields(ByteWriter& w, const OctetListValue& v) {
    Put(w, v.items);
}
void PutFields(ByteWriter& w, const EmailValue& v) {
    Put(w, v.type);
    Put(w, v.address);
}
void PutFields(ByteWriter& w, const PathValue& v) {
    Put(w, v.nameSpace);
    Put(w, v.volume);
    Put(w, v.path);
}
void PutFields(ByteWriter& w, const ReplicaPointerValue& v) {
    Put(w, v.server);
    Put(w, v.type);
    Put(w, v.number);
    Put(w, v.addresses);
}
void PutFields(ByteWriter& w, const AclValue& v) {
    Put(w, v.protectedAttr);
    Put(w, v.subject);
    Put(w, v.privileges);
}
void PutFields(ByteWriter& w, const TimestampValue& v) {
    Put(w, v.seconds);
    Put(w, v.event);
}
void PutFields(ByteWriter& w, const BackLinkValue& v) {
    Put(w, v.remoteId);
    Put(w, v.object);
}
void PutFields(ByteWriter& w, const TypedNameValue& v) {
    Put(w, v.object);
    Put(w, v.level);
    Put(w, v.interval);
}
void PutFields(ByteWriter& w, const HoldValue& v) {
    Put(w, v.object);
    Put(w, v.amount);
}

// Field readers: each gives false when the bytes run out.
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
    // The reader gives a view, and assign copies it, so the decoded value does not depend on the
    // encoded bytes staying alive.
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
bool Get(ByteReader& r, NetAddressValue& v) {
    // && reads the fields from left to right and stops at the first that is missing; the GetFields
    // overloads depend on this order as well.
    return Get(r, v.type) && Get(r, v.bytes);
}

template <typename T> bool Get(ByteReader& r, std::vector<T>& items) {
    uint32_t count = 0;
    if (!Get(r, count))
        return false;
    items.clear();
    // No storage is reserved from count, which comes from the bytes: a count of 4000000000
    // followed by two items gives false at the third instead of asking for memory for them all.
    for (uint32_t i = 0; i < count; ++i) {
        T item{};
        if (!Get(r, item))
            return false;
        items.push_back(std::move(item));
    }
    return true;
}

bool GetFields(ByteReader& r, UnknownValue& v) {
    return Get(r, v.attribute) && Get(r, v.syntax) && Get(r, v.bytes);
}
bool GetFields(ByteReader& r, TextValue& v) {
    return Get(r, v.text);
}
bool GetFields(ByteReader& r, TextListValue& v) {
    return Get(r, v.items);
}
bool GetFields(ByteReader& r, NumberValue& v) {
    return Get(r, v.number);
}
bool GetFields(ByteReader& r, OctetsValue& v) {
    return Get(r, v.bytes);
}
bool GetFields(ByteReader& r, FaxValue& v) {
    return Get(r, v.number) && Get(r, v.bits) && Get(r, v.bitData);
}
bool GetFields(ByteReader& r, NetAddressValue& v) {
    return Get(r, v);
}
bool GetFields(ByteReader& r, OctetListValue& v) {
    return Get(r, v.items);
}
bool GetFields(ByteReader& r, EmailValue& v) {
    return Get(r, v.type) && Get(r, v.address);
}
bool GetFields(ByteReader& r, PathValue& v) {
    return Get(r, v.nameSpace) && Get(r, v.volume) && Get(r, v.path);
}
// The addresses are a counted list, each item read as a type and its bytes, so they end by their
// own count and not by the end of the input.
bool GetFields(ByteReader& r, ReplicaPointerValue& v) {
    return Get(r, v.server) && Get(r, v.type) && Get(r, v.number) && Get(r, v.addresses);
}
bool GetFields(ByteReader& r, AclValue& v) {
    return Get(r, v.protectedAttr) && Get(r, v.subject) && Get(r, v.privileges);
}
bool GetFields(ByteReader& r, TimestampValue& v) {
    return Get(r, v.seconds) && Get(r, v.event);
}
bool GetFields(ByteReader& r, BackLinkValue& v) {
    return Get(r, v.remoteId) && Get(r, v.object);
}
bool GetFields(ByteReader& r, TypedNameValue& v) {
    return Get(r, v.object) && Get(r, v.level) && Get(r, v.interval);
}
bool GetFields(ByteReader& r, HoldValue& v) {
    return Get(r, v.object) && Get(r, v.amount);
}

// The alternative of Value at a run-time index, default-constructed.
template <size_t I = 0> std::optional<Value> MakeAlternative(size_t index) {
    // Ends the recursion one past the last alternative, so an index that Value does not have gives
    // none. It must be if constexpr, since in_place_index<I> would not compile for this I.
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
    ByteWriter writer(std::numeric_limits<size_t>::max());
    // A stream's value is ignored: whatever was passed, an empty OctetsValue is written and later
    // decoded. Its index is taken from a constructed Value, so it follows the type if the
    // alternatives are reordered.
    if (syntax == SYN_STREAM) {
        writer.PutU32(static_cast<uint32_t>(Value(OctetsValue{}).index()));
        PutFields(writer, OctetsValue{});
        return writer.Take();
    }
    writer.PutU32(static_cast<uint32_t>(value.index()));
    std::visit([&](const auto& alternative) { PutFields(writer, alternative); }, value);
    return writer.Take();
}

std::optional<Value> DecodeValue(ByteReader& reader) {
    // Reading goes on in a copy, so a failure at any step leaves the caller's reader where it was.
    ByteReader attempt = reader;
    auto index = attempt.U32();
    if (!index)
        return std::nullopt;
    std::optional<Value> value = MakeAlternative(*index);
    if (!value)
        return std::nullopt;
    bool complete =
        std::visit([&](auto& alternative) { return GetFields(attempt, alternative); }, *value);
    // The value may be partly filled by now; it is dropped whole.
    if (!complete)
        return std::nullopt;
    // Moves the caller just past this value. Bytes that follow are no error, so values stored one
    // after another can be decoded by repeated calls.
    reader = attempt;
    return value;
}

} // namespace treescan::client
