/*
 * Lays a Value out in the C form of its syntax, in one block with the texts and byte strings it
 * points to. LayOut picks a layout function by syntax, and that function places its parts through
 * a BlockBuilder. ValueBlockSize runs the layout without memory to learn the size; WriteValueBlock
 * runs the same layout on the caller's block. The stored pointers are addresses inside that block,
 * so its bytes cannot be moved elsewhere and still be used.
 */
#include "client/core/value_records.h"

#include "client/core/value_codec.h"

#include <cstring>
#include <string_view>

namespace treescan::client {

namespace {

// Places the parts of one block: measures them when base is null, else also writes them.
// Both passes place the same parts in the same order, so they agree on every offset.
class BlockBuilder {
  public:
    explicit BlockBuilder(uint8_t* base) : base_(base) {}

    // The end of the last part placed, with no padding after it.
    size_t Size() const { return size_; }

    // Room for size bytes at the given alignment; its address, or null while measuring.
    uint8_t* Reserve(size_t size, size_t align) {
        // Rounds the offset up to the alignment: 13 at alignment 8 becomes (13 + 7) / 8 * 8 = 16.
        // Only the offset is aligned, so the base must itself be aligned for the records.
        size_ = (size_ + align - 1) / align * align;
        uint8_t* at = base_ ? base_ + size_ : nullptr;
        size_ += size;
        return at;
    }

    template <typename T> T* ReserveRecords(size_t count) {
        // Null while measuring, so callers test the result before they do pointer arithmetic on
        // it.
        return reinterpret_cast<T*>(Reserve(sizeof(T) * count, alignof(T)));
    }

    template <typename T> void Store(T* at, const T& record) {
        // Skipping null here lets the layouts make the same calls in both passes.
        if (at)
            std::memcpy(static_cast<void*>(at), &record, sizeof(T));
    }

    // A zero-terminated copy of the text.
    char* Text(std::string_view text) {
        // The extra byte is for the terminator, so an empty text still takes one byte and has an
        // address when written.
        uint8_t* at = Reserve(text.size() + 1, 1);
        if (at) {
            std::memcpy(at, text.data(), text.size());
            at[text.size()] = 0;
        }
        return reinterpret_cast<char*>(at);
    }

    // A copy of the bytes; null when there are none.
    uint8_t* Data(const Bytes& bytes) {
        // Nothing is reserved for empty bytes, in either pass, so they add nothing to the size.
        if (bytes.empty())
            return nullptr;
        uint8_t* at = Reserve(bytes.size(), 1);
        if (at)
            std::memcpy(at, bytes.data(), bytes.size());
        return at;
    }

  private:
    uint8_t* base_;
    size_t size_ = 0;
};

uint32_t Length(const Bytes& bytes) {
    return static_cast<uint32_t>(bytes.size());
}

bool LayOutText(BlockBuilder& b, const Value& value) {
    auto* v = std::get_if<TextValue>(&value);
    if (!v)
        return false;
    b.Text(v->text);
    return true;
}

bool LayOutNumber(BlockBuilder& b, const Value& value, uint32_t syntax) {
    auto* v = std::get_if<NumberValue>(&value);
    if (!v)
        return false;
    // A boolean takes the size of Boolean_T, the other number syntaxes four bytes; the block is
    // the bare number, without a record around it.
    if (syntax == SYN_BOOLEAN) {
        b.Store(b.ReserveRecords<Boolean_T>(1), static_cast<Boolean_T>(v->number));
    } else {
        b.Store(b.ReserveRecords<uint32_t>(1), v->number);
    }
    return true;
}

bool LayOutUnknown(BlockBuilder& b, const Value& value) {
    auto* v = std::get_if<UnknownValue>(&value);
    if (!v)
        return false;
    // The record is reserved first, so it stands at the start of the block with its data behind
    // it. It is filled in a local copy, as Text and Data give the addresses, and stored once all
    // of them are known. The other layouts with pointers follow the same order.
    auto* record = b.ReserveRecords<Unknown_Attr_T>(1);
    Unknown_Attr_T r{};
    r.attrName = b.Text(v->attribute);
    r.syntaxID = v->syntax;
    r.valueLen = Length(v->bytes);
    r.value = b.Data(v->bytes);
    b.Store(record, r);
    return true;
}

bool LayOutCaseIgnoreList(BlockBuilder& b, const Value& value) {
    auto* v = std::get_if<TextListValue>(&value);
    if (!v)
        return false;
    // An empty list still yields one element, with a null text and a null next, so the block is
    // never without a record.
    size_t count = v->items.empty() ? 1 : v->items.size();
    auto* chain = b.ReserveRecords<CI_List_T>(count);
    for (size_t i = 0; i < count; ++i) {
        CI_List_T element{};
        // With three items, elements 0 and 1 point at 1 and 2, and the last one has a null next.
        // The test of chain avoids arithmetic on null while measuring.
        element.next = (chain && i + 1 < count) ? chain + i + 1 : nullptr;
        element.s = v->items.empty() ? nullptr : b.Text(v->items[i]);
        b.Store(chain ? chain + i : nullptr, element);
    }
    return true;
}

bool LayOutOctets(BlockBuilder& b, const Value& value, uint32_t syntax) {
    auto* v = std::get_if<OctetsValue>(&value);
    if (!v)
        return false;
    auto* record = b.ReserveRecords<Octet_String_T>(1);
    // For a stream this zeroed record is the whole block: length 0 and a null pointer.
    Octet_String_T r{};
    if (syntax != SYN_STREAM) { // a stream's content is read through DSOpenStream
        r.length = Length(v->bytes);
        r.data = b.Data(v->bytes);
    }
    b.Store(record, r);
    return true;
}

bool LayOutFax(BlockBuilder& b, const Value& value) {
    auto* v = std::get_if<FaxValue>(&value);
    if (!v)
        return false;
    auto* record = b.ReserveRecords<Fax_Number_T>(1);
    Fax_Number_T r{};
    r.telephoneNumber = b.Text(v->number);
    r.parameters.numOfBits = v->bits;
    r.parameters.data = b.Data(v->bitData);
    b.Store(record, r);
    return true;
}

bool LayOutNetAddress(BlockBuilder& b, const Value& value) {
    auto* v = std::get_if<NetAddressValue>(&value);
    if (!v)
        return false;
    auto* record = b.ReserveRecords<Net_Address_T>(1);
    // The record was reserved in the statement before, so the bytes land behind it; empty bytes
    // give length 0 and a null pointer.
    b.Store(record, Net_Address_T{v->type, Length(v->bytes), b.Data(v->bytes)});
    return true;
}

bool LayOutOctetList(BlockBuilder& b, const Value& value) {
    auto* v = std::get_if<OctetListValue>(&value);
    if (!v)
        return false;
    // The elements form one array linked through next, as for the text list, and an empty list
    // again gives a single zeroed element.
    size_t count = v->items.empty() ? 1 : v->items.size();
    auto* chain = b.ReserveRecords<Octet_List_T>(count);
    for (size_t i = 0; i < count; ++i) {
        Octet_List_T element{};
        element.next = (chain && i + 1 < count) ? chain + i + 1 : nullptr;
        if (!v->items.empty()) {
            // An empty item keeps its place in the chain, with length 0 and null data.
            element.length = Length(v->items[i]);
            element.data = b.Data(v->items[i]);
        }
        b.Store(chain ? chain + i : nullptr, element);
    }
    return true;
}

bool LayOutEmail(BlockBuilder& b, const Value& value) {
    auto* v = std::get_if<EmailValue>(&value);
    if (!v)
        return false;
    auto* record = b.ReserveRecords<EMail_Address_T>(1);
    EMail_Address_T r{};
    r.type = v->type;
    r.address = b.Text(v->address);
    b.Store(record, r);
    return true;
}

bool LayOutPath(BlockBuilder& b, const Value& value) {
    auto* v = std::get_if<PathValue>(&value);
    if (!v)
        return false;
    auto* record = b.ReserveRecords<Path_T>(1);
    Path_T r{};
    r.nameSpaceType = v->nameSpace;
    // The volume is placed before the path. Changing such an order is harmless only because both
    // passes run this same code.
    r.volumeName = b.Text(v->volume);
    r.path = b.Text(v->path);
    b.Store(record, r);
    return true;
}

// The record's address array begins at replicaAddressHint and runs on past its declared single
// element for as many addresses as count says; at least the declared element is present.
bool LayOutReplicaPointer(BlockBuilder& b, const Value& value) {
    auto* v = std::get_if<ReplicaPointerValue>(&value);
    if (!v)
        return false;
    constexpr size_t kHead = offsetof(Replica_Pointer_T, replicaAddressHint);
    size_t slots = v->addresses.empty() ? 1 : v->addresses.size();
    // Three addresses need kHead plus three Net_Address_T. The size is then raised, if necessary,
    // to that of the declared record, so that a caller can treat the block as a whole
    // Replica_Pointer_T.
    size_t recordSize = kHead + slots * sizeof(Net_Address_T);
    if (recordSize < sizeof(Replica_Pointer_T))
        recordSize = sizeof(Replica_Pointer_T);
    uint8_t* record = b.Reserve(recordSize, alignof(Replica_Pointer_T));
    Replica_Pointer_T head{};
    head.serverName = b.Text(v->server);
    head.replicaType = v->type;
    head.replicaNumber = v->number;
    head.count = static_cast<uint32_t>(v->addresses.size());
    // Only the part before the address array is copied; the loop below writes every slot, starting
    // at kHead.
    if (record)
        std::memcpy(record, &head, kHead);
    for (size_t i = 0; i < slots; ++i) {
        Net_Address_T address{};
        if (!v->addresses.empty()) {
            const NetAddressValue& a = v->addresses[i];
            // The whole array is already reserved, so the address bytes go behind its last slot
            // and cannot overlap a later one.
            address = Net_Address_T{a.type, Length(a.bytes), b.Data(a.bytes)};
        }
        if (record)
            std::memcpy(record + kHead + i * sizeof(Net_Address_T), &address, sizeof(address));
    }
    return true;
}

bool LayOutAcl(BlockBuilder& b, const Value& value) {
    auto* v = std::get_if<AclValue>(&value);
    if (!v)
        return false;
    auto* record = b.ReserveRecords<Object_ACL_T>(1);
    Object_ACL_T r{};
    // Both names are placed even when empty, each as a lone terminator, so neither pointer is null
    // in a written block.
    r.protectedAttrName = b.Text(v->protectedAttr);
    r.subjectName = b.Text(v->subject);
    r.privileges = v->privileges;
    b.Store(record, r);
    return true;
}

// Six lines; those the value lacks point at one shared empty text.
bool LayOutPostalAddress(BlockBuilder& b, const Value& value) {
    auto* v = std::get_if<TextListValue>(&value);
    if (!v)
        return false;
    constexpr size_t kLines = sizeof(Postal_Address_T) / sizeof(char*);
    auto* lines = b.ReserveRecords<char*>(kLines);
    // Placed only when lines are missing: with four items, the last two lines share it. With six
    // or more it is left out, and items past the sixth are not laid out.
    char* empty = v->items.size() < kLines ? b.Text("") : nullptr;
    for (size_t i = 0; i < kLines; ++i)
        b.Store(lines ? lines + i : nullptr, i < v->items.size() ? b.Text(v->items[i]) : empty);
    return true;
}

bool LayOutTimestamp(BlockBuilder& b, const Value& value) {
    auto* v = std::get_if<TimestampValue>(&value);
    if (!v)
        return false;
    // There is a single placement in this expression, so the order in which the arguments are
    // evaluated cannot shift an offset.
    b.Store(b.ReserveRecords<DS_TimeStamp_T>(1), DS_TimeStamp_T{v->seconds, v->event});
    return true;
}

bool LayOutBackLink(BlockBuilder& b, const Value& value) {
    auto* v = std::get_if<BackLinkValue>(&value);
    if (!v)
        return false;
    auto* record = b.ReserveRecords<Back_Link_T>(1);
    Back_Link_T r{};
    r.remoteID = v->remoteId;
    r.objectName = b.Text(v->object);
    b.Store(record, r);
    return true;
}

bool LayOutTypedName(BlockBuilder& b, const Value& value) {
    auto* v = std::get_if<TypedNameValue>(&value);
    if (!v)
        return false;
    auto* record = b.ReserveRecords<Typed_Name_T>(1);
    Typed_Name_T r{};
    // The name is the only part behind the record; level and interval are held in the record
    // itself.
    r.objectName = b.Text(v->object);
    r.level = v->level;
    r.interval = v->interval;
    b.Store(record, r);
    return true;
}

bool LayOutHold(BlockBuilder& b, const Value& value) {
    auto* v = std::get_if<HoldValue>(&value);
    if (!v)
        return false;
    auto* record = b.ReserveRecords<Hold_T>(1);
    Hold_T r{};
    r.objectName = b.Text(v->object);
    r.amount = v->amount;
    b.Store(record, r);
    return true;
}

// The syntax alone chooses the layout, which then requires the matching alternative. SYN_CI_LIST
// and SYN_PO_ADDRESS both take a TextListValue but give a linked chain and a fixed array of lines;
// a TextValue under SYN_INTEGER gives false.
bool LayOut(BlockBuilder& b, uint32_t syntax, const Value& value) {
    if (IsTextSyntax(syntax))
        return LayOutText(b, value);
    if (IsNumberSyntax(syntax))
        return LayOutNumber(b, value, syntax);
    switch (syntax) {
    case SYN_UNKNOWN:
        return LayOutUnknown(b, value);
    case SYN_CI_LIST:
        return LayOutCaseIgnoreList(b, value);
    case SYN_OCTET_STRING:
    case SYN_STREAM:
        return LayOutOctets(b, value, syntax);
    case SYN_FAX_NUMBER:
        return LayOutFax(b, value);
    case SYN_NET_ADDRESS:
        return LayOutNetAddress(b, value);
    case SYN_OCTET_LIST:
        return LayOutOctetList(b, value);
    case SYN_EMAIL_ADDRESS:
        return LayOutEmail(b, value);
    case SYN_PATH:
        return LayOutPath(b, value);
    case SYN_REPLICA_POINTER:
        return LayOutReplicaPointer(b, value);
    case SYN_OBJECT_ACL:
        return LayOutAcl(b, value);
    case SYN_PO_ADDRESS:
        return LayOutPostalAddress(b, value);
    case SYN_TIMESTAMP:
        return LayOutTimestamp(b, value);
    case SYN_BACK_LINK:
        return LayOutBackLink(b, value);
    case SYN_TYPED_NAME:
        return LayOutTypedName(b, value);
    case SYN_HOLD:
        return LayOutHold(b, value);
    default:
        return false;
    }
}

} // namespace

std::optional<size_t> ValueBlockSize(uint32_t syntax, const Value& value) {
    // The null base makes this the measuring pass. The text "abc" under SYN_CI_STRING measures 4
    // bytes: three characters and the terminator.
    BlockBuilder measure(nullptr);
    if (!LayOut(measure, syntax, value))
        return std::nullopt;
    return measure.Size();
}

bool WriteValueBlock(uint32_t syntax, const Value& value, void* block) {
    // Every layout checks the value's shape before it places anything, so a value of the wrong
    // shape writes nothing.
    BlockBuilder write(static_cast<uint8_t*>(block));
    return LayOut(write, syntax, value);
}

size_t TextBlockSize(std::string_view text) {
    // Must equal what BlockBuilder::Text reserves, since WriteTextBlock writes through it.
    return text.size() + 1;
}

void WriteTextBlock(std::string_view text, void* block) {
    // Text needs no alignment, so it starts at the first byte of the block, which may have any
    // address.
    BlockBuilder(static_cast<uint8_t*>(block)).Text(text);
}

} // namespace treescan::client
