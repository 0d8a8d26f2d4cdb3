/*
 * Turns the YAML node of one attribute's values into stored bytes, guided by the attribute's
 * syntax. StoreAttributeValues makes a ValueReader, whose StoreAll splits the node into values and
 * StoreOne appends them to context.storing. Simple syntaxes are written directly; the others are
 * first built as a Value by ReadOne and its helpers. An object name is not resolved here:
 * ObjectName notes it and StoreOne queues it with the offset of its slot. Children of a node come
 * from the shared event reader, so a helper must take them in document order and up to the end of
 * their collection.
 */
#include "client/snapshot/snapshot_values.h"

#include "client/snapshot/printer_config_builder.h"
#include "client/snapshot/snapshot_scalars.h"
#include "client/snapshot/stored_values.h"

#include <array>
#include <optional>

namespace treescan::client {

namespace {

constexpr size_t kPostalLines = 6;
constexpr uint32_t kMaxFaxBits = 65535;

constexpr std::array<std::string_view, 5> kAclSpecialSubjects = {"[Public]", "[Root]", "[Self]",
                                                                 "[Creator]", "[Inheritance Mask]"};
constexpr std::array<std::string_view, 3> kAclSpecialProtected = {"[Entry Rights]", "[SMS Rights]",
                                                                  "[All Attributes Rights]"};

// "attribute "NAME" (syntax N)", made once per attribute definition.
const std::string& Label(LoadContext& context, size_t def) {
    std::string& label = context.attributeLabels[def];
    // An empty entry means the label was not made yet; a finished one starts with "attribute " and
    // so cannot be empty. ValueReader keeps a reference to the entry, so attributeLabels must not
    // be resized while a reader is in use.
    if (label.empty()) {
        const AttributeDef& attribute = context.directory.schema.attributes[def];
        label = "attribute " + Quoted(attribute.name) + " (syntax " +
                std::to_string(attribute.syntax) + ")";
    }
    return label;
}

template <size_t N>
const std::string_view* FindSpecial(const std::array<std::string_view, N>& names,
                                    std::string_view name) {
    // The result points into the table itself, which has static storage, so it outlives the call.
    // Callers take the table's spelling from it and not the one in the document; null means no
    // match.
    for (const std::string_view& special : names) {
        if (NamesEqual(special, name))
            return &special;
    }
    return nullptr;
}

// Reads the values of one attribute during one StoreAll call. It holds references into the context
// and the schema, so it must not outlive them, and count_ is not reset, so a second StoreAll would
// add to the first count.
class ValueReader {
  public:
    ValueReader(LoadContext& context, size_t def)
        : context_(context), reader_(context.reader),
          def_(context.directory.schema.attributes[def]), what_(Label(context, def)) {}

    uint32_t StoreAll(const YamlNode& node);

  private:
    void StoreOne(const YamlNode& node);
    Value ReadOne(const YamlNode& node);
    // An object name at node, resolved once the whole tree is read.
    std::string_view ObjectName(const YamlNode& node, std::string_view what);
    // Reads a mapping of the given keys, all of them required unless optional says otherwise.
    template <size_t N, typename OnValue>
    KeySet ReadRecord(const YamlNode& node, const std::array<std::string_view, N>& keys,
                      OnValue&& onValue, uint64_t optional = 0);
    // A mapping of exactly one of the keys; onValue(index, value).
    template <size_t N, typename OnValue>
    void ReadOneOf(const YamlNode& node, const std::array<std::string_view, N>& keys,
                   OnValue&& onValue);

    std::vector<std::string> ReadTexts(const YamlNode& node, size_t maxItems);
    Value ReadOctetString(const YamlNode& node);
    Value ReadOctetList(const YamlNode& node);
    Value ReadFax(const YamlNode& node);
    NetAddressValue ReadNetAddress(const YamlNode& node, std::string_view what);
    Value ReadReplicaPointer(const YamlNode& node);
    Value ReadAcl(const YamlNode& node);
    std::string_view ClassName(const YamlNode& node);
    Value ReadStream(const YamlNode& node);

    LoadContext& context_;
    YamlEventReader& reader_;
    const AttributeDef& def_;
    const std::string& what_;
    uint32_t count_ = 0;
    std::optional<PendingObjectName> name_; // the object name of the value being read
};

uint32_t ValueReader::StoreAll(const YamlNode& node) {
    // A value of these syntaxes is a list itself, so the node must be a list of lists. For
    // SYN_CI_LIST, [[a, b], [c]] gives two values, while [a, b] passes the check below and fails
    // in ReadTexts at the item a, which is not a list.
    bool valueIsList = def_.syntax == SYN_CI_LIST || def_.syntax == SYN_OCTET_LIST ||
                       def_.syntax == SYN_PO_ADDRESS;
    if (def_.syntax == SYN_STREAM && node.kind == NodeKind::Sequence)
        Fail(node.pos, what_ + " takes one value, found a list");
    if (node.kind != NodeKind::Sequence) {
        if (valueIsList)
            FailKind(node, what_, "a list of values, each a list");
        StoreOne(node);
        return count_;
    }
    while (!reader_.AtCollectionEnd())
        StoreOne(reader_.Next());
    if (count_ == 0)
        Fail(node.pos, what_ + " expects at least one value, found an empty list");
    return count_;
}

// Names, texts and numbers are stored straight from the node; other values are put together
// first.
void ValueReader::StoreOne(const YamlNode& node) {
    std::vector<uint8_t>& out = context_.storing;
    // The name of the value before must not be queued again for this one, which may hold no object
    // name.
    name_.reset();
    size_t slot = 0;
    switch (def_.syntax) {
    case SYN_DIST_NAME:
        // The returned name is not needed: the call is made for what it leaves in name_.
        // StoreNameSlot writes a placeholder, and the object's index goes in later.
        ObjectName(node, what_);
        slot = StoreNameSlot(out);
        break;
    case SYN_CE_STRING:
    case SYN_CI_STRING:
    case SYN_PR_STRING:
    case SYN_NU_STRING:
    case SYN_TEL_NUMBER:
        StoreText(ExpectText(node, what_), out);
        break;
    case SYN_CLASS_NAME:
        StoreText(ClassName(node), out);
        break;
    case SYN_BOOLEAN:
        StoreNumber(ExpectFlagNumber(node, 255, what_), out);
        break;
    case SYN_INTEGER:
    case SYN_COUNTER:
    case SYN_INTERVAL:
        StoreNumber(Expect32(node, what_), out);
        break;
    case SYN_TIME:
        StoreNumber(ExpectTime(node, what_), out);
        break;
    default: {
        Value value = ReadOne(node); // may name an object, which decides how it is stored
        // ReadOne has to finish in its own statement, because name_.has_value() is right only
        // after the fields of the value were read.
        slot = StoreValue(def_.syntax, value, name_.has_value(), out);
        break;
    }
    }
    if (name_) {
        // The slot is an offset from the start of context.storing and not a pointer, as the vector
        // may move its bytes while it grows.
        name_->offset = slot;
        context_.objectNames.push_back(*name_);
    }
    ++count_;
}

Value ValueReader::ReadOne(const YamlNode& node) {
    switch (def_.syntax) {
    case SYN_UNKNOWN: {
        UnknownValue value;
        static constexpr std::array<std::string_view, 3> kKeys = {"attribute", "syntax", "hex"};
        // The index is the key's position in kKeys, not its place in the document, so reordering
        // the table means changing the tests on index too. The records below work the same way.
        ReadRecord(node, kKeys, [&](size_t index, const YamlNode& item, const std::string& what) {
            if (index == 0)
                value.attribute = ExpectText(item, what);
            else if (index == 1)
                value.syntax = Expect32(item, what);
            else
                value.bytes = ExpectHex(item, what);
        });
        return value;
    }
    case SYN_CI_LIST:
        return TextListValue{ReadTexts(node, SIZE_MAX)};
    case SYN_PO_ADDRESS:
        return TextListValue{ReadTexts(node, kPostalLines)};
    case SYN_OCTET_STRING:
        return ReadOctetString(node);
    case SYN_FAX_NUMBER:
        return ReadFax(node);
    case SYN_NET_ADDRESS:
        return ReadNetAddress(node, what_);
    case SYN_OCTET_LIST:
        return ReadOctetList(node);
    case SYN_EMAIL_ADDRESS: {
        EmailValue value;
        static constexpr std::array<std::string_view, 2> kKeys = {"type", "address"};
        ReadRecord(node, kKeys, [&](size_t index, const YamlNode& item, const std::string& what) {
            if (index == 0)
                value.type = Expect32(item, what);
            else
                value.address = ExpectText(item, what);
        });
        return value;
    }
    case SYN_PATH: {
        PathValue value;
        static constexpr std::array<std::string_view, 3> kKeys = {"namespace", "volume", "path"};
        ReadRecord(node, kKeys, [&](size_t index, const YamlNode& item, const std::string& what) {
            if (index == 0)
                value.nameSpace = Expect32(item, what);
            else if (index == 1)
                value.volume = ExpectText(item, what);
            else
                value.path = ExpectText(item, what);
        });
        return value;
    }
    case SYN_REPLICA_POINTER:
        return ReadReplicaPointer(node);
    case SYN_OBJECT_ACL:
        return ReadAcl(node);
    case SYN_TIMESTAMP: {
        TimestampValue value;
        static constexpr std::array<std::string_view, 2> kKeys = {"time", "event"};
        ReadRecord(node, kKeys, [&](size_t index, const YamlNode& item, const std::string& what) {
            if (index == 0)
                value.seconds = ExpectTime(item, what);
            else
                value.event = Expect32(item, what);
        });
        return value;
    }
    case SYN_STREAM:
        return ReadStream(node);
    case SYN_BACK_LINK: {
        BackLinkValue value;
        static constexpr std::array<std::string_view, 2> kKeys = {"remote_id", "object"};
        ReadRecord(node, kKeys, [&](size_t index, const YamlNode& item, const std::string& what) {
            if (index == 0)
                value.remoteId = Expect32(item, what);
            else
                value.object = ObjectName(item, what);
        });
        return value;
    }
    case SYN_TYPED_NAME: {
        TypedNameValue value;
        static constexpr std::array<std::string_view, 3> kKeys = {"object", "level", "interval"};
        ReadRecord(node, kKeys, [&](size_t index, const YamlNode& item, const std::string& what) {
            if (index == 0)
                value.object = ObjectName(item, what);
            else if (index == 1)
                value.level = Expect32(item, what);
            else
                value.interval = Expect32(item, what);
        });
        return value;
    }
    case SYN_HOLD: {
        HoldValue value;
        static constexpr std::array<std::string_view, 2> kKeys = {"object", "amount"};
        ReadRecord(node, kKeys, [&](size_t index, const YamlNode& item, const std::string& what) {
            if (index == 0)
                value.object = ObjectName(item, what);
            else
                value.amount = Expect32(item, what);
        });
        return value;
    }
    default:
        // Fail must not return here, as there is no value to give back.
        Fail(node.pos, what_ + " has a syntax that no value fits");
    }
}

std::string_view ValueReader::ObjectName(const YamlNode& node, std::string_view what) {
    std::string_view name = ExpectText(node, what);
    if (name.empty())
        Fail(node.pos, std::string(what) + " expects an object name, found an empty text");
    // The offset stays 0 until StoreOne knows the slot. The name goes through context.names
    // because it waits in context.objectNames until the whole tree is read, long after this node
    // is gone; the position is kept with it for the same reason.
    name_ = PendingObjectName{0, nullptr, context_.names.Keep(name), node.pos};
    return name_->name;
}

template <size_t N, typename OnValue>
KeySet ValueReader::ReadRecord(const YamlNode& node, const std::array<std::string_view, N>& keys,
                               OnValue&& onValue, uint64_t optional) {
    KeySet given = ReadFields(reader_, node, keys, what_, [&](size_t index, const YamlNode& key) {
        // onValue gets the node of the value, already taken from the reader. If that node is a
        // list or a mapping, onValue must take its children before it returns, or the next key
        // would be read from inside it.
        onValue(index, reader_.Next(), KeyLabel(key.text));
    });
    for (size_t i = 0; i < N; ++i) {
        // Bit i of optional frees key i from the check. A mask of 8, for example, has bit 3 set,
        // so keys 0 to 2 are still required. The mask has 64 bits, so N may not exceed 64.
        if (!((optional >> i) & 1u))
            RequireKey(given, keys, i, node, what_);
    }
    return given;
}

template <size_t N, typename OnValue>
void ValueReader::ReadOneOf(const YamlNode& node, const std::array<std::string_view, N>& keys,
                            OnValue&& onValue) {
    KeySet given = ReadFields(reader_, node, keys, what_, [&](size_t index, const YamlNode& key) {
        onValue(index, reader_.Next(), KeyLabel(key.text));
    });
    // The count is checked after the mapping has been read, so with two keys onValue has run twice
    // by then. An empty mapping fails here too.
    if (given.Count() != 1) {
        std::string names;
        for (std::string_view key : keys)
            names += (names.empty() ? "" : ", ") + Quoted(key);
        Fail(node.pos, what_ + " expects a mapping of exactly one of " + names);
    }
}

std::vector<std::string> ValueReader::ReadTexts(const YamlNode& node, size_t maxItems) {
    if (node.kind != NodeKind::Sequence)
        FailKind(node, what_, "a list of texts for each value");
    std::vector<std::string> items;
    while (!reader_.AtCollectionEnd()) {
        YamlNode item = reader_.Next();
        // Tested before the item is added, so exactly maxItems are accepted: with 6, the seventh
        // item fails at its own position. An empty list passes and gives a value with no items.
        if (items.size() == maxItems)
            Fail(item.pos,
                 what_ + " holds at most " + std::to_string(maxItems) + " lines in one value");
        items.emplace_back(ExpectText(item, what_));
    }
    return items;
}

Value ValueReader::ReadOctetString(const YamlNode& node) {
    OctetsValue value;
    auto onValue = [&](size_t index, const YamlNode& item, const std::string& what) {
        // Index 2 occurs only with the longer table below. Both tables start with hex and text, so
        // this one callback fits both as long as that order is kept.
        if (index == 0)
            value.bytes = ExpectHex(item, what);
        else if (index == 1)
            value.bytes = ExpectTextBytes(item, what);
        else
            value.bytes = ReadPrinterConfiguration(reader_, item);
    };
    if (NamesEqual(def_.name, "Printer Configuration")) {
        static constexpr std::array<std::string_view, 3> kKeys = {"hex", "text", "printer"};
        ReadOneOf(node, kKeys, onValue);
    } else {
        static constexpr std::array<std::string_view, 2> kKeys = {"hex", "text"};
        ReadOneOf(node, kKeys, onValue);
    }
    return value;
}

Value ValueReader::ReadOctetList(const YamlNode& node) {
    if (node.kind != NodeKind::Sequence)
        FailKind(node, what_, "a list of octet strings for each value");
    OctetListValue value;
    static constexpr std::array<std::string_view, 2> kKeys = {"hex", "text"};
    while (!reader_.AtCollectionEnd()) {
        Bytes bytes;
        ReadOneOf(reader_.Next(), kKeys,
                  [&](size_t index, const YamlNode& item, const std::string& what) {
                      bytes = index == 0 ? ExpectHex(item, what) : ExpectTextBytes(item, what);
                  });
        value.items.push_back(std::move(bytes));
    }
    return value;
}

Value ValueReader::ReadFax(const YamlNode& node) {
    FaxValue value;
    if (node.kind == NodeKind::Scalar) {
        value.number = ExpectText(node, what_);
        return value;
    }
    static constexpr std::array<std::string_view, 2> kKeys = {"number", "bits"};
    ReadRecord(node, kKeys, [&](size_t index, const YamlNode& item, const std::string& what) {
        if (index == 0)
            value.number = ExpectText(item, what);
        else
            value.bits = static_cast<uint32_t>(ExpectInteger(item, 0, kMaxFaxBits, what));
    });
    // The bits themselves are not read; bitData is sized from their count, rounded up to whole
    // bytes, and filled with zeros. With 9 bits, (9 + 7) / 8 gives 2 bytes; with 0 bits it is
    // empty. LoadAs rebuilds it the same way.
    value.bitData.assign((value.bits + 7) / 8, 0);
    return value;
}

NetAddressValue ValueReader::ReadNetAddress(const YamlNode& node, std::string_view what) {
    NetAddressValue value;
    static constexpr std::array<std::string_view, 2> kKeys = {"type", "hex"};
    // This calls ReadFields itself and not ReadRecord, which labels errors with what_; a replica
    // address needs the label passed in.
    KeySet given = ReadFields(reader_, node, kKeys, what, [&](size_t index, const YamlNode& key) {
        YamlNode item = reader_.Next();
        if (index == 0)
            value.type = Expect32(item, KeyLabel(key.text));
        else
            value.bytes = ExpectHex(item, KeyLabel(key.text));
    });
    RequireAllKeys(given, kKeys, node, what);
    return value;
}

Value ValueReader::ReadReplicaPointer(const YamlNode& node) {
    ReplicaPointerValue value;
    static constexpr std::array<std::string_view, 4> kKeys = {"server", "type", "number",
                                                              "addresses"};
    // Bit 3 stands for addresses, the fourth key, in the mask that ReadRecord takes. Without the
    // key the address list stays empty.
    constexpr uint64_t kAddressesOptional = 1u << 3;
    ReadRecord(
        node, kKeys,
        [&](size_t index, const YamlNode& item, const std::string& what) {
            if (index == 0) {
                value.server = ObjectName(item, what);
            } else if (index == 1) {
                // Read as a 32-bit number and then taken as signed, so the bits of 4294967295 give
                // -1. Store turns it back into the same 32 bits.
                value.type = static_cast<int32_t>(Expect32(item, what));
            } else if (index == 2) {
                value.number = static_cast<int32_t>(Expect32(item, what));
            } else {
                ExpectKind(item, NodeKind::Sequence, what);
                while (!reader_.AtCollectionEnd())
                    value.addresses.push_back(ReadNetAddress(reader_.Next(), "a replica address"));
            }
        },
        kAddressesOptional);
    return value;
}

Value ValueReader::ReadAcl(const YamlNode& node) {
    AclValue value;
    static constexpr std::array<std::string_view, 3> kKeys = {"protected", "subject", "privileges"};
    ReadRecord(node, kKeys, [&](size_t index, const YamlNode& item, const std::string& what) {
        if (index == 0) {
            std::string_view name = ExpectText(item, what);
            // The special names are tried before the schema, so they win over an attribute of the
            // same name.
            if (const std::string_view* special = FindSpecial(kAclSpecialProtected, name))
                value.protectedAttr = *special;
            else if (const AttributeDef* attr = context_.directory.schema.FindAttribute(name))
                value.protectedAttr = attr->name;
            else
                Fail(item.pos, what + " names no attribute: " + Quoted(name));
        } else if (index == 1) {
            std::string_view name = ExpectText(item, what);
            // A special subject leaves name_ empty, so StoreOne passes objectName as false and the
            // subject is stored as text. Another name is noted by ObjectName and gets a slot.
            if (const std::string_view* special = FindSpecial(kAclSpecialSubjects, name))
                value.subject = *special;
            else
                value.subject = ObjectName(item, what);
        } else {
            value.privileges = Expect32(item, what);
        }
    });
    return value;
}

std::string_view ValueReader::ClassName(const YamlNode& node) {
    std::string_view name = ExpectText(node, what_);
    // The class must exist in the schema now, unlike an object name, which is checked after the
    // whole tree is read. The result is the schema's spelling of the name.
    const ClassDef* cls = context_.directory.schema.FindClass(name);
    if (!cls)
        Fail(node.pos, what_ + " names no class: " + Quoted(name));
    return cls->name;
}

Value ValueReader::ReadStream(const YamlNode& node) {
    OctetsValue value;
    // A plain text gives its own bytes, and a mapping gives them as hex. A list does not get here,
    // as StoreAll refuses it for this syntax.
    if (node.kind == NodeKind::Scalar) {
        value.bytes = ExpectTextBytes(node, what_);
        return value;
    }
    static constexpr std::array<std::string_view, 1> kKeys = {"hex"};
    ReadRecord(node, kKeys, [&](size_t, const YamlNode& item, const std::string& what) {
        value.bytes = ExpectHex(item, what);
    });
    return value;
}

} // namespace

uint32_t StoreAttributeValues(LoadContext& context, size_t def, const YamlNode& node) {
    // A new reader for each call starts the count at zero. The values go after what
    // context.storing already holds, without a header; the returned count is what EndAttribute
    // needs for it.
    return ValueReader(context, def).StoreAll(node);
}

} // namespace treescan::client
