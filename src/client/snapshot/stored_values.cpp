/*
 * Packs attribute values into one byte buffer and unpacks them again. An attribute is a 12-byte
 * header followed by its values, and a value is a kind byte followed by its fields. To store, call
 * BeginAttribute, then the Store functions, then EndAttribute; to load, step through the bytes
 * with NextAttribute and give the result to LoadValues. References to objects are 32-bit slots,
 * which FillObjectSlot must set before LoadValues turns them into names from the model. Store and
 * LoadAs have to agree field by field, since nothing in the bytes marks a field.
 */
#include "client/snapshot/stored_values.h"

#include "client/snapshot/snapshot_model.h"

#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace treescan::client {

namespace {

constexpr size_t kHeaderSize = 12; // definition, count, size of the values

void PutNumberAt(uint8_t* at, uint32_t number) {
    // Copied with memcpy because a number may sit at an offset where a uint32_t would not be
    // aligned. The bytes keep the machine's own order.
    std::memcpy(at, &number, sizeof number);
}

// The kind byte of a value of type T: its alternative's position in Value.
template <typename T, size_t I = 0> constexpr size_t KindOf() {
    // For a type that is not in Value the search runs past the last alternative and does not
    // compile. The kind byte follows the order of the variant, so reordering Value changes the
    // stored form.
    if constexpr (std::is_same_v<std::variant_alternative_t<I, Value>, T>)
        return I;
    else
        return KindOf<T, I + 1>();
}

class Writer {
  public:
    explicit Writer(std::vector<uint8_t>& out) : out_(out) {}

    void Kind(size_t index) { out_.push_back(static_cast<uint8_t>(index)); }
    void Number(uint32_t number) {
        out_.resize(out_.size() + sizeof number);
        PutNumberAt(out_.data() + out_.size() - sizeof number, number);
    }
    // A length or count: seven bits a byte, low bits first.
    void Length(size_t length) {
        // The high bit says that another byte follows. 300 is written as 0xAC 0x02: the low seven
        // bits are 44, which with 0x80 make 0xAC, and 300 >> 7 leaves 2. A length below 128 takes
        // one byte.
        for (; length >= 0x80; length >>= 7)
            out_.push_back(static_cast<uint8_t>(length | 0x80));
        out_.push_back(static_cast<uint8_t>(length));
    }
    void Text(std::string_view text) {
        Length(text.size());
        out_.insert(out_.end(), text.begin(), text.end());
    }
    void Octets(std::span<const uint8_t> bytes) {
        Length(bytes.size());
        out_.insert(out_.end(), bytes.begin(), bytes.end());
    }
    // An object name as a slot for the object's index, or as its text.
    size_t Name(std::string_view name, bool objectName) {
        if (!objectName) {
            Text(name);
            return 0;
        }
        // The slot is counted from the start of the whole vector, not of the value. For an empty
        // vector, StoreNameSlot writes the kind byte at 0 and returns 1.
        size_t slot = out_.size();
        Number(0);
        return slot;
    }
    void NetAddress(const NetAddressValue& address) {
        Number(address.type);
        Octets(address.bytes);
    }

  private:
    std::vector<uint8_t>& out_;
};

// Takes fields from the front of in_, so the calls must come in the order Writer stored them. Take
// throws if fewer bytes are left than asked for.
class Reader {
  public:
    Reader(const SnapshotModel& model, std::span<const uint8_t> in) : model_(model), in_(in) {}

    uint8_t Kind() { return Take(1)[0]; }
    uint32_t Number() {
        uint32_t number = 0;
        std::memcpy(&number, Take(sizeof number).data(), sizeof number);
        return number;
    }
    size_t Length() {
        size_t length = 0;
        for (int shift = 0;; shift += 7) {
            uint8_t byte = Take(1)[0];
            length |= static_cast<size_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                return length;
        }
    }
    // Each reads into what out held, reusing its storage.
    void Text(std::string& out) {
        std::span<const uint8_t> text = Take(Length());
        out.assign(reinterpret_cast<const char*>(text.data()), text.size());
    }
    void Octets(Bytes& out) {
        std::span<const uint8_t> bytes = Take(Length());
        out.assign(bytes.begin(), bytes.end());
    }
    void Name(bool objectName, std::string& out) {
        // The caller has to know which form was stored, as the bytes do not tell. A slot not yet
        // filled holds 0 and would give the name of the first object.
        if (objectName)
            out.assign(model_.objects[Number()].fullName);
        else
            Text(out);
    }
    void NetAddress(NetAddressValue& out) {
        out.type = Number();
        Octets(out.bytes);
    }

  private:
    std::span<const uint8_t> Take(size_t size) {
        if (size > in_.size())
            throw std::logic_error("stored value cut short");
        std::span<const uint8_t> taken = in_.first(size);
        in_ = in_.subspan(size);
        return taken;
    }

    const SnapshotModel& model_;
    std::span<const uint8_t> in_;
};

// The fields of each kind of value, in one order for storing and loading.
size_t Store(Writer& out, uint32_t syntax, const Value& value, bool objectName) {
    // The kind goes first because LoadValues picks the loader by it. An object name goes last in
    // its value, so that its slot can be returned; the other kinds return 0.
    out.Kind(value.index());
    return std::visit(
        [&](const auto& v) -> size_t {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, UnknownValue>) {
                out.Text(v.attribute);
                out.Number(v.syntax);
                out.Octets(v.bytes);
            } else if constexpr (std::is_same_v<T, TextValue>) {
                return out.Name(v.text, objectName && syntax == SYN_DIST_NAME);
            } else if constexpr (std::is_same_v<T, TextListValue>) {
                out.Length(v.items.size());
                for (const std::string& item : v.items)
                    out.Text(item);
            } else if constexpr (std::is_same_v<T, NumberValue>) {
                out.Number(v.number);
            } else if constexpr (std::is_same_v<T, OctetsValue>) {
                out.Octets(v.bytes);
            } else if constexpr (std::is_same_v<T, FaxValue>) {
                out.Text(v.number); // the bit data is zeros, one bit each
                out.Number(v.bits);
            } else if constexpr (std::is_same_v<T, NetAddressValue>) {
                out.NetAddress(v);
            } else if constexpr (std::is_same_v<T, OctetListValue>) {
                out.Length(v.items.size());
                for (const Bytes& item : v.items)
                    out.Octets(item);
            } else if constexpr (std::is_same_v<T, EmailValue>) {
                out.Number(v.type);
                out.Text(v.address);
            } else if constexpr (std::is_same_v<T, PathValue>) {
                out.Number(v.nameSpace);
                out.Text(v.volume);
                out.Text(v.path);
            } else if constexpr (std::is_same_v<T, ReplicaPointerValue>) {
                out.Number(static_cast<uint32_t>(v.type));
                out.Number(static_cast<uint32_t>(v.number));
                out.Length(v.addresses.size());
                for (const NetAddressValue& address : v.addresses)
                    out.NetAddress(address);
                return out.Name(v.server, objectName);
            } else if constexpr (std::is_same_v<T, AclValue>) {
                out.Text(v.protectedAttr);
                out.Number(v.privileges);
                // An ACL subject may be an object or a special text such as [Public], so a byte
                // tells which. The other records with an object have no such byte: LoadAs reads a
                // slot there, so they must be stored with objectName true.
                out.Kind(objectName ? 1 : 0);
                return out.Name(v.subject, objectName);
            } else if constexpr (std::is_same_v<T, TimestampValue>) {
                out.Number(v.seconds);
                out.Number(v.event);
            } else if constexpr (std::is_same_v<T, BackLinkValue>) {
                out.Number(v.remoteId);
                return out.Name(v.object, objectName);
            } else if constexpr (std::is_same_v<T, TypedNameValue>) {
                out.Number(v.level);
                out.Number(v.interval);
                return out.Name(v.object, objectName);
            } else if constexpr (std::is_same_v<T, HoldValue>) {
                out.Number(v.amount);
                return out.Name(v.object, objectName);
            }
            return 0;
        },
        value);
}

// Loads a value of kind T into out, reusing what out held when it is one already.
template <typename T> void LoadAs(Reader& in, uint32_t syntax, Value& out) {
    // When the kind matches, v still holds the old value, so a loader has to set each field of its
    // type, and lists are resized before their items are read.
    T* held = std::get_if<T>(&out);
    T& v = held ? *held : out.emplace<T>();
    if constexpr (std::is_same_v<T, UnknownValue>) {
        in.Text(v.attribute);
        v.syntax = in.Number();
        in.Octets(v.bytes);
    } else if constexpr (std::is_same_v<T, TextValue>) {
        // The syntax decides here, not a stored flag, so a SYN_DIST_NAME value must have been
        // stored with a slot, as StoreNameSlot does.
        in.Name(syntax == SYN_DIST_NAME, v.text);
    } else if constexpr (std::is_same_v<T, TextListValue>) {
        v.items.resize(in.Length());
        for (std::string& item : v.items)
            in.Text(item);
    } else if constexpr (std::is_same_v<T, NumberValue>) {
        v.number = in.Number();
    } else if constexpr (std::is_same_v<T, OctetsValue>) {
        in.Octets(v.bytes);
    } else if constexpr (std::is_same_v<T, FaxValue>) {
        in.Text(v.number);
        v.bits = in.Number();
        v.bitData.assign((v.bits + 7) / 8, 0);
    } else if constexpr (std::is_same_v<T, NetAddressValue>) {
        in.NetAddress(v);
    } else if constexpr (std::is_same_v<T, OctetListValue>) {
        v.items.resize(in.Length());
        for (Bytes& item : v.items)
            in.Octets(item);
    } else if constexpr (std::is_same_v<T, EmailValue>) {
        v.type = in.Number();
        in.Text(v.address);
    } else if constexpr (std::is_same_v<T, PathValue>) {
        v.nameSpace = in.Number();
        in.Text(v.volume);
        in.Text(v.path);
    } else if constexpr (std::is_same_v<T, ReplicaPointerValue>) {
        v.type = static_cast<int32_t>(in.Number());
        v.number = static_cast<int32_t>(in.Number());
        v.addresses.resize(in.Length());
        for (NetAddressValue& address : v.addresses)
            in.NetAddress(address);
        in.Name(true, v.server);
    } else if constexpr (std::is_same_v<T, AclValue>) {
        in.Text(v.protectedAttr);
        v.privileges = in.Number();
        in.Name(in.Kind() != 0, v.subject);
    } else if constexpr (std::is_same_v<T, TimestampValue>) {
        v.seconds = in.Number();
        v.event = in.Number();
    } else if constexpr (std::is_same_v<T, BackLinkValue>) {
        v.remoteId = in.Number();
        in.Name(true, v.object);
    } else if constexpr (std::is_same_v<T, TypedNameValue>) {
        v.level = in.Number();
        v.interval = in.Number();
        in.Name(true, v.object);
    } else if constexpr (std::is_same_v<T, HoldValue>) {
        v.amount = in.Number();
        in.Name(true, v.object);
    }
}

// Loaders by the variant's alternative, in its order.
template <size_t... I>
void LoadKind(Reader& in, uint32_t syntax, size_t kind, Value& out, std::index_sequence<I...>) {
    using Loader = void (*)(Reader&, uint32_t, Value&);
    // One loader per alternative, in the variant's order, so the kind byte is the index into this
    // table.
    static constexpr Loader kLoaders[] = {&LoadAs<std::variant_alternative_t<I, Value>>...};
    if (kind >= sizeof...(I))
        throw std::logic_error("stored value of no kind");
    kLoaders[kind](in, syntax, out);
}

} // namespace

size_t StoreValue(uint32_t syntax, const Value& value, bool objectName, std::vector<uint8_t>& out) {
    Writer writer(out);
    return Store(writer, syntax, value, objectName);
}

void StoreText(std::string_view text, std::vector<uint8_t>& out) {
    // Writes the same bytes as Store does for a TextValue with plain text, without building a
    // Value; the two have to stay alike, as LoadAs reads both.
    Writer writer(out);
    writer.Kind(KindOf<TextValue>());
    writer.Text(text);
}

void StoreNumber(uint32_t number, std::vector<uint8_t>& out) {
    Writer writer(out);
    writer.Kind(KindOf<NumberValue>());
    writer.Number(number);
}

size_t StoreNameSlot(std::vector<uint8_t>& out) {
    Writer writer(out);
    writer.Kind(KindOf<TextValue>());
    return writer.Name({}, true);
}

void FillObjectSlot(uint8_t* slot, size_t object) {
    // Overwrites the four zero bytes that Writer::Name left. The index must fit in 32 bits, and
    // slot must be worked out after the vector has stopped growing.
    PutNumberAt(slot, static_cast<uint32_t>(object));
}

size_t BeginAttribute(uint32_t definition, std::vector<uint8_t>& out) {
    // An offset is returned because the vector may move while values are added. Count and size
    // stay 0 until EndAttribute sets them.
    size_t begin = out.size();
    out.resize(begin + kHeaderSize);
    PutNumberAt(out.data() + begin, definition);
    return begin;
}

void EndAttribute(size_t begin, uint32_t count, std::vector<uint8_t>& out) {
    // The count lies at 4 and the size at 8, after the definition. The size covers what follows
    // the header, so this must run before anything else is added to out. One stored number gives 1
    // + 4, so 5.
    PutNumberAt(out.data() + begin + 4, count);
    PutNumberAt(out.data() + begin + 8, static_cast<uint32_t>(out.size() - begin - kHeaderSize));
}

bool NextAttribute(std::span<const uint8_t>& stored, StoredAttribute& attribute) {
    // Fewer than 12 bytes left means the end. Otherwise stored moves past this attribute, by 17 if
    // its values take 5 bytes. attribute.values is a view into the same buffer, which has to stay
    // in place while the view is used.
    if (stored.size() < kHeaderSize)
        return false;
    uint32_t size = 0;
    std::memcpy(&attribute.definition, stored.data(), 4);
    std::memcpy(&attribute.count, stored.data() + 4, 4);
    std::memcpy(&size, stored.data() + 8, 4);
    attribute.values = stored.subspan(kHeaderSize, size);
    stored = stored.subspan(kHeaderSize + size);
    return true;
}

void LoadValues(const SnapshotModel& model, uint32_t syntax, const StoredAttribute& attribute,
                std::vector<Value>& values) {
    Reader in(model, attribute.values);
    // Values already in the vector are kept for LoadAs to reuse, and surplus ones are dropped. In
    // the loop, in.Kind() takes the kind byte before LoadKind starts on the fields.
    values.resize(attribute.count);
    for (Value& value : values)
        LoadKind(in, syntax, in.Kind(), value,
                 std::make_index_sequence<std::variant_size_v<Value>>{});
}

} // namespace treescan::client
