// A valid snapshot and the model it must give: names, IDs, flags, partitions, values of every
// syntax, printer packing, the schema, servers and faults.
#include "client/snapshot/snapshot_loader.h"

#include "support/named_case.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace treescan::client {
namespace {

// A file that cannot be opened is not reported here. Nothing is copied from it, the result is an
// empty string, and LoadSnapshot then refuses that, so the tests of the suite fail in SetUp with
// "model.yaml:1:1: the snapshot is empty". Seeing that message usually means a wrong path or
// TREESCAN_SOURCE_DIR.
std::string ReadFixture(const std::string& name) {
    // Binary mode keeps the bytes as they are on disk, with no translation of line ends, so the
    // loader sees the same text on every platform.
    std::ifstream in(std::string(TREESCAN_SOURCE_DIR) + "/tests/fixtures/snapshots/" + name,
                     std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fixture file is parsed once and the resulting model is shared by the tests of this suite.
// They must only read it: a change made in one test would be seen by whichever test runs next, and
// GoogleTest may be told to shuffle the order.
class GoodSnapshot : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        directory_ = new SnapshotModel;
        std::string error;
        // The outcome is stored instead of asserted here, and SetUp reports it for each test
        // together with the loader's message.
        loaded_ = LoadSnapshot(ReadFixture("model.yaml"), "model.yaml", *directory_, error);
        error_ = new std::string(error);
    }
    static void TearDownTestSuite() {
        delete directory_;
        delete error_;
    }
    // A fatal failure in SetUp keeps the test body from running, so no test works on a model that
    // failed to load.
    void SetUp() override { ASSERT_TRUE(loaded_) << *error_; }

    // The returned reference points into the shared model and stays good until TearDownTestSuite.
    // An unknown name first records a failure with the name in it; at() then checks the index and
    // throws instead of reading beyond the list, which GoogleTest also reports as a failure of
    // that test.
    const Object& ObjectNamed(std::string_view name) {
        size_t index = directory_->Resolve(name);
        EXPECT_NE(index, NO_OBJECT) << name;
        return directory_->objects.at(index);
    }
    // The object's attributes as the directory hands them out.
    std::vector<Attribute> AttributesOf(std::string_view name) {
        std::vector<Attribute> attributes;
        directory_->LoadAttributes(directory_->Resolve(name), attributes);
        return attributes;
    }
    // The values are returned as a copy. Tests that bind the result to a const reference are still
    // correct, because C++ extends the life of the temporary to that of the reference. A missing
    // attribute records a failure and gives an empty list, so the ASSERT on the size that follows
    // in the caller ends the test.
    std::vector<Value> ValuesOf(std::string_view object, std::string_view attribute) {
        std::optional<Attribute> found =
            directory_->FindAttribute(directory_->Resolve(object), attribute);
        EXPECT_TRUE(found.has_value()) << attribute;
        return found ? found->values : std::vector<Value>{};
    }
    // This checks the count, the type and, through the caller, the content. With no value, at(0)
    // throws; with a value of another type, std::get throws std::bad_variant_access. Either one
    // fails the test, so naming T at the call is itself a check of how the loader stores that
    // syntax.
    template <typename T> T OnlyValue(std::string_view object, std::string_view attribute) {
        std::vector<Value> values = ValuesOf(object, attribute);
        EXPECT_EQ(values.size(), 1u) << attribute;
        return std::get<T>(values.at(0));
    }

    // These are static because SetUpTestSuite runs before any fixture object exists, and
    // GoogleTest builds a new fixture object for every test.
    static SnapshotModel* directory_;
    static std::string* error_;
    static bool loaded_;
};

SnapshotModel* GoodSnapshot::directory_ = nullptr;
std::string* GoodSnapshot::error_ = nullptr;
bool GoodSnapshot::loaded_ = false;

// An object's position in the list is its identity for the rest of the model: parents, children
// and partitions are stored as such positions. The ID follows from it as 0x01000001 plus the
// position, so CN=Ann at 4 has 0x01000005, the number the server test later expects in a volume
// restriction.
TEST_F(GoodSnapshot, ObjectsStandInPreorderWithConsecutiveIds) {
    const std::vector<std::string> expected = {"[Root]",
                                               "O=Acme",
                                               "CN=FS1.O=Acme",
                                               "OU=Sales.O=Acme",
                                               "CN=Ann.OU=Sales.O=Acme",
                                               "OU=Deep.OU=Sales.O=Acme",
                                               "CN=Printer.O=Acme",
                                               "CN=Chief.O=Acme",
                                               "CN=Boss.O=Acme",
                                               "OU=Empty.O=Acme"};
    ASSERT_EQ(directory_->objects.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Object& object = directory_->objects[i];
        EXPECT_EQ(object.fullName, expected[i]);
        EXPECT_EQ(object.objectId, 0x01000001u + i);
        // Every subtree is the contiguous range after its root.
        for (size_t child : object.children) {
            // A child must come after its parent and must name that parent in turn, so both
            // directions of the link are checked.
            EXPECT_GT(child, i);
            EXPECT_EQ(directory_->objects[child].parent, i);
        }
    }
    EXPECT_EQ(directory_->objects[0].rdn, "[Root]");
    EXPECT_EQ(directory_->objects[4].rdn, "CN=Ann");
    // The children of O=Acme skip 4 and 5, which lie below OU=Sales at 3. The span is copied to a
    // vector because std::span has no comparison operator.
    std::span<const ObjectId> children = directory_->objects[1].children;
    EXPECT_EQ(std::vector<size_t>(children.begin(), children.end()),
              (std::vector<size_t>{2, 3, 6, 7, 8, 9}));
    EXPECT_EQ(directory_->tree, "MODEL_TREE");
}

// An object belongs to the partition of the nearest partition root, counting itself and then going
// upward. OU=Deep has no such flag and lands in OU=Sales, while O=Acme goes up to [Root]. CN=Chief
// shows that a partition root need not be a container. Flags are compared as a whole, so an extra
// bit fails as well as a missing one.
TEST_F(GoodSnapshot, FlagsAndPartitions) {
    struct Expected {
        const char* name;
        uint32_t flags;
        const char* partition;
    };
    const Expected cases[] = {
        {"[Root]", DS_PARTITION_ROOT | DS_CONTAINER_ENTRY, "[Root]"},
        {"O=Acme", DS_CONTAINER_ENTRY, "[Root]"},
        {"CN=FS1.O=Acme", 0, "[Root]"},
        {"OU=Sales.O=Acme", DS_PARTITION_ROOT | DS_CONTAINER_ENTRY, "OU=Sales.O=Acme"},
        {"CN=Ann.OU=Sales.O=Acme", 0, "OU=Sales.O=Acme"},
        {"OU=Deep.OU=Sales.O=Acme", DS_CONTAINER_ENTRY, "OU=Sales.O=Acme"},
        {"CN=Boss.O=Acme", DS_ALIAS_ENTRY, "[Root]"},
        {"CN=Chief.O=Acme", DS_PARTITION_ROOT, "CN=Chief.O=Acme"},
    };
    for (const Expected& expected : cases) {
        const Object& object = ObjectNamed(expected.name);
        EXPECT_EQ(object.flags, expected.flags) << expected.name;
        // The partition is stored as the position of its root object, so it is turned back into a
        // name for the comparison.
        EXPECT_EQ(directory_->objects[object.partition].fullName, expected.partition)
            << expected.name;
    }
    EXPECT_TRUE(ObjectNamed("O=Acme").audit);
    EXPECT_FALSE(ObjectNamed("OU=Sales.O=Acme").audit);
    // The time is in seconds since 1970 UTC: 759490200 is 1994-01-25T09:30:00Z.
    EXPECT_EQ(ObjectNamed("O=Acme").modified, 759490200);
    EXPECT_EQ(ObjectNamed("OU=Sales.O=Acme").modified, -1);
}

// Case is ignored and a single trailing dot is dropped, so "OU=Sales.O=Acme." is found and the
// same name with two dots is not. An empty name means the root, but a lone dot does not. Names
// must be complete up to the top: "OU=Sales" alone finds nothing although such an object exists.
TEST_F(GoodSnapshot, ResolveAcceptsTheClientsNameForms) {
    struct Case {
        const char* name;
        size_t index;
    };
    const Case cases[] = {
        {"[Root]", 0},
        {"[ROOT]", 0},
        {"", 0},
        {"[root].", 0},
        {"o=acme", 1},
        {"CN=ANN.ou=sales.O=Acme", 4},
        {"OU=Sales.O=Acme.", 3},
        {"OU=Sales.O=Acme..", NO_OBJECT},
        {".", NO_OBJECT},
        {"OU=Sales", NO_OBJECT},
        {"CN=Nobody.O=Acme", NO_OBJECT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(directory_->Resolve(c.name), c.index) << '"' << c.name << '"';
}

// The classes can be reached in two ways, through Classes() and as the "Object Class" attribute
// placed before the attributes the snapshot lists. Both must show the same names in the same
// order.
TEST_F(GoodSnapshot, ObjectClassComesFirstInCanonicalSpelling) {
    std::span<const std::string> classes =
        directory_->Classes(directory_->Resolve("CN=Ann.OU=Sales.O=Acme"));
    EXPECT_EQ(std::vector<std::string>(classes.begin(), classes.end()),
              (std::vector<std::string>{"User", "Organizational Person", "Top"}));
    std::vector<Attribute> ann = AttributesOf("CN=Ann.OU=Sales.O=Acme");
    // At least three attributes are required here before indexes 0 to 2 are used; the user has
    // many more, which other tests look at.
    ASSERT_GE(ann.size(), 3u);
    EXPECT_EQ(ann[0].name, "Object Class");
    EXPECT_EQ(ann[0].syntax, 20u);
    ASSERT_EQ(ann[0].values.size(), 3u);
    EXPECT_EQ(std::get<TextValue>(ann[0].values[1]).text, "Organizational Person");
    // The file writes "surname" and "TELEPHONE NUMBER": the schema's spelling is kept.
    EXPECT_EQ(ann[1].name, "Surname");
    EXPECT_EQ(ann[2].name, "Telephone Number");
    EXPECT_EQ(ann[2].syntax, 10u);
    std::span<const std::string> rootClasses = directory_->Classes(0);
    EXPECT_EQ(std::vector<std::string>(rootClasses.begin(), rootClasses.end()),
              (std::vector<std::string>{"Top"}));
}

// Numbers are stored as 32 unsigned bits. Login Disabled and Locked By Intruder show that a
// Boolean keeps its byte, 1 or 200, and is not reduced to 0 or 1. Of the times, 951868799 is
// 2000-02-29T23:59:59Z, the last second of a leap day, and 4294967295 is the largest time
// accepted. The interval 7776000 is 90 days of 86400 seconds.
TEST_F(GoodSnapshot, TextAndNumberValues) {
    const char* ann = "CN=Ann.OU=Sales.O=Acme";
    const std::vector<Value>& phones = ValuesOf(ann, "Telephone Number");
    ASSERT_EQ(phones.size(), 2u);
    EXPECT_EQ(std::get<TextValue>(phones[0]).text, "555 1234");
    EXPECT_EQ(std::get<TextValue>(phones[1]).text, "5559999");
    EXPECT_EQ(OnlyValue<TextValue>(ann, "Mailbox ID").text, "ANN");     // 2
    EXPECT_EQ(OnlyValue<TextValue>(ann, "Serial Number").text, "SN-1"); // 4 (snapshot-defined)
    // An empty text still counts as a value: OnlyValue requires exactly one here, not none.
    EXPECT_EQ(OnlyValue<TextValue>(ann, "Description").text, "");
    EXPECT_EQ(OnlyValue<NumberValue>(ann, "Login Disabled").number, 1u);
    EXPECT_EQ(OnlyValue<NumberValue>(ann, "Locked By Intruder").number, 200u);
    EXPECT_EQ(OnlyValue<NumberValue>(ann, "Login Grace Limit").number, 0xFFFFFFFFu);
    EXPECT_EQ(OnlyValue<NumberValue>(ann, "Login Maximum Simultaneous").number, 0x80000000u);
    EXPECT_EQ(OnlyValue<NumberValue>(ann, "Account Balance").number, 0x1Fu);
    EXPECT_EQ(OnlyValue<NumberValue>(ann, "Last Login Time").number, 951868799u);
    EXPECT_EQ(OnlyValue<NumberValue>(ann, "Login Expiration Time").number, 4294967295u);
    EXPECT_EQ(OnlyValue<NumberValue>(ann, "Password Expiration Interval").number, 7776000u);
}

// CN=Ann is at position 4, while two of the objects it names, CN=Chief and OU=Empty, are at 7 and
// 9. Such names can be looked up only once the whole tree is known. Back links, typed names and
// holds carry an object name inside a larger value, and it must be treated the same way.
TEST_F(GoodSnapshot, ObjectNamesInValuesBecomeCanonicalFullNames) {
    const char* ann = "CN=Ann.OU=Sales.O=Acme";
    // Written in other cases, with a trailing "." and forward to objects later in the file.
    const std::vector<Value>& equals = ValuesOf(ann, "Security Equals");
    ASSERT_EQ(equals.size(), 3u);
    EXPECT_EQ(std::get<TextValue>(equals[0]).text, "CN=Chief.O=Acme");
    EXPECT_EQ(std::get<TextValue>(equals[1]).text, "[Root]");
    EXPECT_EQ(std::get<TextValue>(equals[2]).text, "OU=Empty.O=Acme");
    EXPECT_EQ(OnlyValue<TextValue>("CN=Boss.O=Acme", "Aliased Object Name").text,
              "CN=Chief.O=Acme");
    EXPECT_EQ(OnlyValue<BackLinkValue>(ann, "Back Link").object, "CN=FS1.O=Acme");
    EXPECT_EQ(OnlyValue<BackLinkValue>(ann, "Back Link").remoteId, 0x0200001Au);
    const TypedNameValue& notify = OnlyValue<TypedNameValue>("CN=Printer.O=Acme", "Notify");
    EXPECT_EQ(notify.object, "CN=Ann.OU=Sales.O=Acme");
    EXPECT_EQ(notify.level, 2u);
    EXPECT_EQ(notify.interval, 300u);
    const HoldValue& hold = OnlyValue<HoldValue>(ann, "Server Holds");
    EXPECT_EQ(hold.object, "CN=FS1.O=Acme");
    EXPECT_EQ(hold.amount, 500u);
}

// An empty value and no value are different things. The second Language value and the second
// Passwords Used value hold no items, yet each still counts towards the two values expected.
TEST_F(GoodSnapshot, StructuredValues) {
    const char* ann = "CN=Ann.OU=Sales.O=Acme";
    const UnknownValue& unknown = OnlyValue<UnknownValue>(ann, "Unknown Data");
    EXPECT_EQ(unknown.attribute, "Old Quota");
    EXPECT_EQ(unknown.syntax, 8u);
    EXPECT_EQ(unknown.bytes, (Bytes{0x00, 0x10, 0xAB, 0xCD}));

    const std::vector<Value>& languages = ValuesOf(ann, "Language");
    ASSERT_EQ(languages.size(), 2u);
    EXPECT_EQ(std::get<TextListValue>(languages[0]).items,
              (std::vector<std::string>{"ENGLISH", "DEUTSCH"}));
    EXPECT_TRUE(std::get<TextListValue>(languages[1]).items.empty());

    EXPECT_EQ(OnlyValue<OctetsValue>(ann, "Public Key").bytes, (Bytes{0x01, 0x02, 0xFF}));
    EXPECT_EQ(OnlyValue<OctetsValue>(ann, "Private Key").bytes, (Bytes{'k', 'e', 'y'}));

    const std::vector<Value>& faxes = ValuesOf(ann, "Facsimile Telephone Number");
    ASSERT_EQ(faxes.size(), 2u);
    EXPECT_EQ(std::get<FaxValue>(faxes[0]).number, "555 1");
    EXPECT_EQ(std::get<FaxValue>(faxes[0]).bits, 0u);
    EXPECT_TRUE(std::get<FaxValue>(faxes[0]).bitData.empty());
    EXPECT_EQ(std::get<FaxValue>(faxes[1]).bits, 9u);
    // Nine bits need two bytes, since one byte holds eight; the bytes are zero. With 0 bits, as in
    // the first number, there is no bit data at all.
    EXPECT_EQ(std::get<FaxValue>(faxes[1]).bitData, (Bytes{0, 0}));

    const NetAddressValue& address = OnlyValue<NetAddressValue>(ann, "Network Address");
    EXPECT_EQ(address.type, 1u);
    EXPECT_EQ(address.bytes, (Bytes{192, 168, 1, 2}));

    const std::vector<Value>& used = ValuesOf(ann, "Passwords Used");
    ASSERT_EQ(used.size(), 2u);
    EXPECT_EQ(std::get<OctetListValue>(used[0]).items, (std::vector<Bytes>{{0x01}, {'a', 'b'}}));
    EXPECT_TRUE(std::get<OctetListValue>(used[1]).items.empty());

    const EmailValue& email = OnlyValue<EmailValue>(ann, "EMail Address");
    EXPECT_EQ(email.type, 2u);
    EXPECT_EQ(email.address, "ann@acme.example");

    const PathValue& path = OnlyValue<PathValue>(ann, "Home Directory");
    EXPECT_EQ(path.nameSpace, 1u);
    EXPECT_EQ(path.volume, "SYS");
    EXPECT_EQ(path.path, "USERS\\ANN");

    const TextListValue& postal = OnlyValue<TextListValue>(ann, "Postal Address");
    // Six lines is the most that one postal address may hold; the error tests refuse a seventh.
    EXPECT_EQ(postal.items, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));

    const std::vector<Value>& stamps = ValuesOf("O=Acme", "Received Up To");
    ASSERT_EQ(stamps.size(), 2u);
    EXPECT_EQ(std::get<TimestampValue>(stamps[0]).seconds, 759490200u);
    EXPECT_EQ(std::get<TimestampValue>(stamps[0]).event, 3u);
    // 0x80000000 seconds is 2038-01-19T03:14:08Z, the first second that a signed 32-bit time
    // cannot hold, so this fails if the value passes through a narrower signed type.
    EXPECT_EQ(std::get<TimestampValue>(stamps[1]).seconds, 0x80000000u);
}

// The subjects [Public] and [Inheritance Mask] are accepted although the tree has no objects of
// those names, while an unlisted one such as [Everyone] is refused in the error tests. In the same
// way, the protected names in brackets stand beside a real attribute, Login Script.
TEST_F(GoodSnapshot, ReplicaPointersAndAccessControl) {
    const std::vector<Value>& replicas = ValuesOf("OU=Sales.O=Acme", "Replica");
    ASSERT_EQ(replicas.size(), 2u);
    const auto& first = std::get<ReplicaPointerValue>(replicas[0]);
    EXPECT_EQ(first.server, "CN=FS1.O=Acme");
    EXPECT_EQ(first.type, 3);
    EXPECT_EQ(first.number, -1);
    ASSERT_EQ(first.addresses.size(), 2u);
    EXPECT_EQ(first.addresses[1].type, 1u);
    EXPECT_EQ(first.addresses[1].bytes, (Bytes{10, 0, 0, 1}));
    EXPECT_TRUE(std::get<ReplicaPointerValue>(replicas[1]).addresses.empty());

    const std::vector<Value>& acl = ValuesOf("O=Acme", "ACL");
    ASSERT_EQ(acl.size(), 4u);
    struct Expected {
        const char* protectedAttr;
        const char* subject;
        uint32_t privileges;
    };
    const Expected expected[] = {
        {"[Entry Rights]", "[Public]", 0x1F},
        {"[SMS Rights]", "CN=Ann.OU=Sales.O=Acme", 0x3F},
        {"Login Script", "[Inheritance Mask]", 0x02},
        {"[All Attributes Rights]", "[Root]", 0x03},
    };
    // The size was asserted to be 4, the length of the expected table, so one index can serve both
    // lists.
    for (size_t i = 0; i < acl.size(); ++i) {
        const AclValue& entry = std::get<AclValue>(acl[i]);
        EXPECT_EQ(entry.protectedAttr, expected[i].protectedAttr);
        EXPECT_EQ(entry.subject, expected[i].subject);
        EXPECT_EQ(entry.privileges, expected[i].privileges);
    }
}

// Each line end of the script must arrive as the two bytes 13 and 10. The second stream has a zero
// byte in front, which must not end the content early.
TEST_F(GoodSnapshot, StreamsHoldTheirContent) {
    EXPECT_EQ(OnlyValue<OctetsValue>("O=Acme", "Login Script").bytes,
              (Bytes{'M', 'A', 'P', '\r', '\n', 'E', 'X', 'I', 'T', '\r', '\n'}));
    EXPECT_EQ(OnlyValue<OctetsValue>("O=Acme", "Print Job Configuration").bytes,
              (Bytes{0x00, 0x01, 0x02}));
}

// The record as the tool reads it: little-endian numbers at the documented offsets.
uint16_t Le16At(const Bytes& bytes, size_t offset) {
    // The low byte comes first and the shift is applied before the OR, so bytes 0x34, 0x12 give
    // 0x1234. The shifted value is an int, hence the cast. Using at() makes a record that is too
    // short throw instead of giving a stray number.
    return static_cast<uint16_t>(bytes.at(offset) | bytes.at(offset + 1) << 8);
}

// Each record has a common part of 48 bytes and a part of 1024 bytes whose layout depends on the
// printer type, 1072 in total whatever the type uses. The same offset therefore means different
// things: at 48 a serial printer has its port number, an AppleTalk-style record of type 4 a text.
// Unused bytes are expected to be zero.
TEST_F(GoodSnapshot, PrinterConfigurationsArePackedAt1072Bytes) {
    const std::vector<Value>& configs = ValuesOf("CN=Printer.O=Acme", "Printer Configuration");
    ASSERT_EQ(configs.size(), 5u);
    for (const Value& config : configs)
        EXPECT_EQ(std::get<OctetsValue>(config).bytes.size(), 1072u);

    const Bytes& serial = std::get<OctetsValue>(configs[0]).bytes;
    EXPECT_EQ(Le16At(serial, 0), 2);      // printerType
    EXPECT_EQ(Le16At(serial, 2), 0x1234); // currentForm
    EXPECT_EQ(Le16At(serial, 10), 1);     // bannerType
    EXPECT_EQ(serial[12], 0x78);          // length, LE32
    EXPECT_EQ(serial[13], 0x56);
    EXPECT_EQ(serial[14], 0x34);
    EXPECT_EQ(serial[15], 0x12);
    // Comparing six bytes includes the zero after the five letters, so the test fails if the text
    // is not followed by a terminator.
    EXPECT_EQ(std::memcmp(&serial[16], "HPLJ4\0", 6), 0); // driverName
    EXPECT_EQ(Le16At(serial, 48), 2);                     // portNumber
    EXPECT_EQ(Le16At(serial, 54), 3);                     // irqNumber
    EXPECT_EQ(Le16At(serial, 58), 5);                     // baudRate
    EXPECT_EQ(Le16At(serial, 64), 2);                     // parity
    EXPECT_EQ(serial[66], 0);

    // This layout mixes sizes: the fields at 54 to 57 take one byte each, and two-byte fields
    // resume at 58. Treating any of the four as two bytes wide would move all that follows.
    const Bytes& aio = std::get<OctetsValue>(configs[1]).bytes;
    EXPECT_EQ(Le16At(aio, 0), 6);
    EXPECT_EQ(Le16At(aio, 48), 0);  // reserved1
    EXPECT_EQ(Le16At(aio, 50), 1);  // startFlag
    EXPECT_EQ(Le16At(aio, 52), 7);  // hardwareType
    EXPECT_EQ(aio[54], 4);          // boardNumber
    EXPECT_EQ(aio[55], 255);        // portNumber
    EXPECT_EQ(aio[56], 1);          // useXonXoff
    EXPECT_EQ(aio[57], 9);          // aioMgr
    EXPECT_EQ(Le16At(aio, 58), 18); // baudRate
    EXPECT_EQ(Le16At(aio, 60), 3);  // dataBits

    // A text exactly as long as its field fills it with no terminator.
    const Bytes& apple = std::get<OctetsValue>(configs[2]).bytes;
    EXPECT_EQ(Le16At(apple, 0), 4);
    EXPECT_EQ(std::memcmp(&apple[48], std::string(34, 'N').data(), 34), 0);
    // The three texts start 34 bytes apart, at 48, 82 and 116, and the flags follow at 116 + 34 =
    // 150. The first text fills all its 34 bytes, so this line also proves that it did not run
    // over into the second.
    EXPECT_EQ(std::memcmp(&apple[82], "LaserWriter\0", 12), 0);
    EXPECT_EQ(std::memcmp(&apple[116], "Zone\0", 5), 0);
    EXPECT_EQ(Le16At(apple, 150), 1);      // hideFlag
    EXPECT_EQ(Le16At(apple, 152), 0xFFFF); // errorFlag

    const Bytes& unixPrinter = std::get<OctetsValue>(configs[3]).bytes;
    EXPECT_EQ(std::memcmp(&unixPrinter[48], "host\0", 5), 0);
    // The second text starts at 48 + 256 = 304.
    EXPECT_EQ(std::memcmp(&unixPrinter[304], "lp0\0", 4), 0);

    // printerType defaults to 0; the common fields still land.
    const Bytes& other = std::get<OctetsValue>(configs[4]).bytes;
    EXPECT_EQ(Le16At(other, 0), 0);
    EXPECT_EQ(Le16At(other, 8), 15); // pollTime
    // Everything after the common part must be zero, so no type-specific field may be written for
    // this type.
    EXPECT_EQ(Bytes(other.begin() + 48, other.end()), Bytes(1024, 0));
}

// A snapshot's own definitions are merged into the base schema. Here "Serial Number" must have the
// syntax, flags and limit given in the snapshot, and the new "Badge" is at the end of the list.
// Lookups ignore case, for classes as well as attributes.
TEST_F(GoodSnapshot, SchemaEntriesAddToAndReplaceTheBase) {
    const Schema& schema = directory_->schema;
    const AttributeDef* serial = schema.FindAttribute("serial number");
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(serial->syntax, 4u);
    EXPECT_EQ(serial->flags, DS_SINGLE_VALUED_ATTR | DS_STRING_ATTR | DS_PER_REPLICA);
    EXPECT_EQ(serial->upper, 16u);
    const AttributeDef* badge = schema.FindAttribute("Badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->flags, 0x30u);
    EXPECT_EQ(schema.attributes.back().name, "Badge");
    EXPECT_EQ(schema.FindClass("pet")->flags, DS_EFFECTIVE_CLASS | DS_AMBIGUOUS_CONTAINMENT);
    EXPECT_EQ(schema.FindClass("Pet")->optional, (std::vector<std::string>{"Badge", "Surname"}));
}

// The expected order is what results from taking a class's own list, then the expanded list of
// each superclass in turn, and dropping names that are already there. Since Object Class is an
// inherited item of User, it comes after CN and Surname.
TEST_F(GoodSnapshot, ExpandedClassesListOwnItemsFirstThenInheritedOnce) {
    const Schema& schema = directory_->schema;
    ClassDef user = schema.Expanded(*schema.FindClass("User"));
    EXPECT_EQ(user.super, (std::vector<std::string>{"Organizational Person", "Person", "Top"}));
    EXPECT_EQ(user.mandatory, (std::vector<std::string>{"CN", "Surname", "Object Class"}));
    EXPECT_EQ(user.naming, (std::vector<std::string>{"CN", "OU"}));
    ASSERT_FALSE(user.optional.empty());
    EXPECT_EQ(user.optional.front(), "Account Balance");
    EXPECT_EQ(user.optional.back(), "Unknown Data");

    // Diamond: Pet -> (Animal, Toy), both -> Thing -> Top; Thing and its items come once.
    ClassDef pet = schema.Expanded(*schema.FindClass("Pet"));
    // Pet's own list gives Animal and Toy; Animal's expansion adds Thing and Top; Toy's expansion
    // brings the same two again and adds nothing. Following Animal upward before listing Toy would
    // give Animal, Thing, Top, Toy and fail.
    EXPECT_EQ(pet.super, (std::vector<std::string>{"Animal", "Toy", "Thing", "Top"}));
    EXPECT_EQ(pet.optional,
              (std::vector<std::string>{
                  "Badge", "Surname", "Description", "Full Name", "ACL", "Back Link",
                  "Bindery Property", "Convergence", "Equivalent To Me", "Partition Creation Time",
                  "Received Up To", "Replica", "Revision", "Unknown Data", "Title"}));
    EXPECT_EQ(pet.mandatory, (std::vector<std::string>{"CN", "Object Class"}));
}

// The server is tied to its object by position 2, that of CN=FS1 in the preorder list.
// ServerOfObject is compared by address, so it must return the entry stored in the model and not a
// copy. For O=Acme, which is no server, it gives a null pointer.
TEST_F(GoodSnapshot, ServersWithCanonicalNamesAndRecords) {
    ASSERT_EQ(directory_->servers.size(), 1u);
    const FileServer& server = directory_->servers[0];
    EXPECT_EQ(server.name, "CN=FS1.O=Acme");
    EXPECT_EQ(server.object, 2u);
    EXPECT_TRUE(server.connected);
    EXPECT_EQ(directory_->ServerOfObject(2), &server);
    EXPECT_EQ(directory_->ServerOfObject(1), nullptr);
    ASSERT_EQ(server.partitions.size(), 2u);
    EXPECT_EQ(server.partitions[0].root, "[Root]");
    EXPECT_EQ(server.partitions[0].type, 0u);
    EXPECT_EQ(server.partitions[1].root, "OU=Sales.O=Acme");
    EXPECT_EQ(server.partitions[1].type, 3u);
    ASSERT_EQ(server.volumes.size(), 2u);
    const Volume& sys = server.volumes[0];
    EXPECT_EQ(sys.name, "SYS");
    ASSERT_EQ(sys.segments.size(), 2u);
    EXPECT_EQ(sys.segments[1].volumeSegmentDeviceNum, 1u);
    EXPECT_EQ(sys.segments[1].volumeSegmentOffset, 0u);
    EXPECT_EQ(sys.segments[1].volumeSegmentSize, 4096u);
    ASSERT_EQ(sys.restrictions.size(), 2u);
    EXPECT_EQ(sys.restrictions[0].objectId, 0x01000005u); // CN=Ann
    EXPECT_EQ(sys.restrictions[0].limit, 2048u);
    // This restriction has an ID far above those of the ten objects, which end at 0x0100000A. An
    // ID given as a number is thus kept even if no object has it, unlike a restriction that names
    // a missing object, which is refused.
    EXPECT_EQ(sys.restrictions[1].objectId, 0x0100FFFFu);
    EXPECT_EQ(sys.restrictions[1].limit, 0u);
    EXPECT_EQ(sys.info.totalBlocks, 25600);
    EXPECT_EQ(sys.info.volRemovableFlag, 1);
    EXPECT_EQ(sys.info.availableDirEntries, 0);
    EXPECT_EQ(sys.level1.statusFlagBits, 0x30u);
    EXPECT_EQ(sys.level1.volumeLastModifiedDateAndTime, 759490200u);
    EXPECT_EQ(sys.level1.sectorSize, 0u);
    EXPECT_EQ(sys.level2.compressionIOsLimit, 16u);
    const Volume& data = server.volumes[1];
    EXPECT_EQ(data.number, 7);
    EXPECT_TRUE(data.segments.empty());
    EXPECT_TRUE(data.restrictions.empty());
}

// Order is part of the result, so faults are checked by position. The attribute is optional:
// absent in the first fault, and in the second compared directly with a text, which also fails if
// it is absent.
TEST_F(GoodSnapshot, FaultsInFileOrder) {
    ASSERT_EQ(directory_->faults.size(), 3u);
    const Fault& list = directory_->faults[0];
    EXPECT_EQ(list.op, "DSList");
    EXPECT_EQ(list.object, "OU=Sales.O=Acme");
    EXPECT_FALSE(list.attribute.has_value());
    EXPECT_EQ(list.code, -672);
    const Fault& read = directory_->faults[1];
    EXPECT_EQ(read.op, "StreamRead");
    EXPECT_EQ(read.attribute, "Login Script");
    EXPECT_EQ(read.call, 2u);
    // Codes are stored as signed numbers, so 0x8801, which is 34817, becomes 34817 - 65536 =
    // -30719.
    EXPECT_EQ(read.code, -30719); // 0x8801
    EXPECT_EQ(directory_->faults[2].op, "NetGetVolumeInfoByLevel");
    EXPECT_EQ(directory_->faults[2].server, "CN=FS1.O=Acme");
    EXPECT_EQ(directory_->faults[2].className, "User");
}

// The built-in sample goes through the same loader as a file would, with its source name set to
// "sample", so an edit that makes it invalid shows up here with a line and column.
TEST(EmbeddedTexts, SampleNetworkLoads) {
    SnapshotModel directory;
    std::string error;
    ASSERT_TRUE(LoadSnapshot(kSampleSnapshot, "sample", directory, error)) << error;
    EXPECT_GE(directory.objects.size(), 20u);
    // Every syntax appears in some value.
    bool seen[SYNTAX_COUNT] = {};
    std::vector<Attribute> attributes;
    // The loop covers all objects, the root included, because no single one has values of every
    // syntax to rely on. The syntax number is used directly as an index, so it has to be below
    // SYNTAX_COUNT.
    for (size_t object = 0; object < directory.objects.size(); ++object) {
        directory.LoadAttributes(object, attributes);
        for (const Attribute& attribute : attributes)
            seen[attribute.syntax] = true;
    }
    for (uint32_t syntax = 0; syntax < SYNTAX_COUNT; ++syntax)
        EXPECT_TRUE(seen[syntax]) << "syntax " << syntax;
}

// A snapshot with no "schema" key gets the complete base schema, so an empty object list is enough
// to examine it.
TEST(EmbeddedTexts, BaseSchemaDefinesEverySyntaxAndTheSpecialAttributes) {
    SnapshotModel directory;
    std::string error;
    ASSERT_TRUE(LoadSnapshot("objects: []\n", "empty.yaml", directory, error)) << error;
    const Schema& schema = directory.schema;
    bool seen[SYNTAX_COUNT] = {};
    for (const AttributeDef& attribute : schema.attributes)
        seen[attribute.syntax] = true;
    for (uint32_t syntax = 0; syntax < SYNTAX_COUNT; ++syntax)
        EXPECT_TRUE(seen[syntax]) << "syntax " << syntax;
    struct Special {
        const char* name;
        uint32_t syntax;
        bool singleValued;
    };
    // The table fixes the syntax and the single-valued flag of attributes by name. Changing either
    // in the base schema alters which snapshots are accepted and how their values are stored, so
    // such a change should be made here on purpose too.
    const Special specials[] = {
        {"Object Class", 20, false},
        {"CN", 3, false},
        {"Public Key", 9, true},
        {"Login Script", 21, true},
        {"Login Allowed Time Map", 9, true},
        {"Printer Configuration", 9, true},
        {"Bindery Property", 9, false},
        {"Network Address", 12, false},
        {"Host Server", 1, true},
        {"Host Resource Name", 3, true},
        {"ACL", 17, false},
        {"Replica", 16, false},
        {"Postal Address", 18, false},
        {"EMail Address", 14, false},
        {"Home Directory", 15, true},
        {"Telephone Number", 10, false},
        {"Facsimile Telephone Number", 11, false},
        {"Language", 6, true},
        {"Login Disabled", 7, true},
        {"Login Grace Limit", 8, true},
        {"Revision", 22, true},
        {"Back Link", 23, false},
        {"Last Login Time", 24, true},
        {"Intruder Lockout Reset Interval", 27, true},
        {"Server Holds", 26, false},
        {"Aliased Object Name", 1, true},
    };
    for (const Special& special : specials) {
        const AttributeDef* def = schema.FindAttribute(special.name);
        // ASSERT is used because the next lines read through the pointer; the name in the message
        // tells which row stopped the loop.
        ASSERT_NE(def, nullptr) << special.name;
        EXPECT_EQ(def->syntax, special.syntax) << special.name;
        EXPECT_EQ((def->flags & DS_SINGLE_VALUED_ATTR) != 0, special.singleValued) << special.name;
    }
    for (const char* container : {"Country", "Locality", "Organization", "Organizational Unit"})
        EXPECT_TRUE(schema.FindClass(container)->flags & DS_CONTAINER_CLASS) << container;
    ClassDef fileServer = schema.Expanded(*schema.FindClass("File Server"));
    EXPECT_EQ(fileServer.super, (std::vector<std::string>{"Server", "Top"}));
    ClassDef volume = schema.Expanded(*schema.FindClass("Volume"));
    EXPECT_EQ(volume.super, (std::vector<std::string>{"Resource", "Top"}));
}

// Where a value holds bytes, a text gives them all, NUL characters included.
struct BytesCase : treescan::testing::NamedCase {
    // This is a complete "name: value" entry without indentation; the test puts it at the right
    // depth.
    std::string attributeLine; // under the attributes of CN=Bob.O=Acme
    const char* attribute;
    Bytes bytes; // the value's bytes, or its first item's for an Octet List
};

// The same escape that is refused in a text such as Description is kept here, because these values
// are counted bytes and not C strings. Octet strings, octet lists and streams are covered, the
// first and last in both text and hexadecimal form. For "a\0b" all three bytes must come back, 97,
// 0 and 98.
const BytesCase kNulKeptInBytes[] = {
    {{"octet_string_text"}, "Public Key: {text: \"a\\0b\"}", "Public Key", {'a', 0, 'b'}},
    {{"octet_string_hex"}, "Public Key: {hex: \"00 41\"}", "Public Key", {0, 'A'}},
    {{"octet_list_text"}, "Passwords Used: [[{text: \"\\0\\0\"}]]", "Passwords Used", {0, 0}},
    {{"stream_text"}, "Login Script: \"x\\0y\"", "Login Script", {'x', 0, 'y'}},
    {{"stream_hex"}, "Login Script: {hex: \"00\"}", "Login Script", {0}},
};

class NulKeptInBytes : public ::testing::TestWithParam<BytesCase> {};

// The snapshot uses block style, so the ten blanks before the attribute line matter: they put it
// below "attributes:", which is indented by eight.
TEST_P(NulKeptInBytes, TextGivesEveryByte) {
    const BytesCase& c = GetParam();
    SnapshotModel directory;
    std::string error;
    ASSERT_TRUE(LoadSnapshot("objects:\n"
                             "  - name: O=Acme\n"
                             "    class: [Organization]\n"
                             "    children:\n"
                             "      - name: CN=Bob\n"
                             "        class: [User]\n"
                             "        attributes:\n"
                             "          " +
                                 c.attributeLine + "\n",
                             "bytes.yaml", directory, error))
        << error;
    std::optional<Attribute> attribute =
        directory.FindAttribute(directory.Resolve("CN=Bob.O=Acme"), c.attribute);
    ASSERT_TRUE(attribute.has_value());
    ASSERT_EQ(attribute->values.size(), 1u);
    const Value& value = attribute->values[0];
    // Octet lists have a value type of their own, with the bytes one level deeper. The other rows,
    // streams included, are stored as OctetsValue, and std::get throws if that is not so.
    if (const auto* list = std::get_if<OctetListValue>(&value)) {
        ASSERT_EQ(list->items.size(), 1u);
        EXPECT_EQ(list->items[0], c.bytes);
    } else {
        EXPECT_EQ(std::get<OctetsValue>(value).bytes, c.bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Values, NulKeptInBytes, ::testing::ValuesIn(kNulKeptInBytes),
                         treescan::testing::CaseName());

// With "base: none" the snapshot must define even Object Class and Top itself. The counts of 1
// show that nothing from the base is added behind its back. Flags may be given as a number: 4 must
// be the same as DS_NONREMOVABLE_CLASS.
TEST(SchemaBase, NoneStartsEmpty) {
    SnapshotModel directory;
    std::string error;
    ASSERT_TRUE(LoadSnapshot("schema:\n  base: none\n  attributes: [{name: Object Class, "
                             "syntax: 20}]\n  classes: [{name: Top, flags: 4}]\nobjects: []\n",
                             "none.yaml", directory, error))
        << error;
    EXPECT_EQ(directory.schema.attributes.size(), 1u);
    EXPECT_EQ(directory.schema.classes.size(), 1u);
    EXPECT_EQ(directory.schema.classes[0].flags, DS_NONREMOVABLE_CLASS);
}

// The root exists even when "objects" is empty, and its class is Top unless "root" says otherwise.
// The first load therefore fails, at 1:1 because no "root" key is there to point at. The second
// names "tree root" and gets the spelling of the definition, "Tree Root". It loads into the same
// model, so a refused load must not hinder the next one.
TEST(SchemaBase, RootNeedsTopUnlessItsClassIsGiven) {
    SnapshotModel directory;
    std::string error;
    const std::string schema = "schema: {base: none, attributes: [{name: Object Class, syntax: "
                               "20}], classes: [{name: Tree Root}]}\n";
    EXPECT_FALSE(LoadSnapshot(schema + "objects: []\n", "root.yaml", directory, error));
    EXPECT_EQ(error, "root.yaml:1:1: class \"Top\", the class of [Root], is not defined");
    EXPECT_TRUE(LoadSnapshot(schema + "root: {class: [tree root]}\nobjects: []\n", "root.yaml",
                             directory, error))
        << error;
    std::span<const std::string> classes = directory.Classes(0);
    EXPECT_EQ(std::vector<std::string>(classes.begin(), classes.end()),
              (std::vector<std::string>{"Tree Root"}));
}

// Two users in a row: the second is read right after the first, whose classes and attributes
// it may repeat exactly, in another spelling or order, or in part.
struct UserAfterUser : treescan::testing::NamedCase {
    std::string classes;    // of the second user, as written
    std::string attributes; // of the second user, as written
    std::vector<std::string> expectedClasses;
    std::vector<std::string> expectedAttributes; // after "Object Class", each with value "v"
    // True where the second user's classes come out as the same names in the same order as the
    // first user's; the two objects' class entries must then compare equal.
    bool sharesClassList = false;
};

class UserAfterUserTest : public ::testing::TestWithParam<UserAfterUser> {};

// With the root at 0, the first user is object 1 and the second is object 2. The second must come
// out just as its own lines say, whatever the first one had.
TEST_P(UserAfterUserTest, ReadsAsIfAlone) {
    const UserAfterUser& row = GetParam();
    const std::string text = "objects:\n"
                             "  - name: CN=First\n"
                             "    class: [User, Organizational Person, Person, Top]\n"
                             "    attributes: {Surname: v, Given Name: v, Title: v}\n"
                             "  - name: CN=Second\n"
                             "    class: " +
                             row.classes + "\n    attributes: " + row.attributes + "\n";
    SnapshotModel directory;
    std::string error;
    ASSERT_TRUE(LoadSnapshot(text, "runs.yaml", directory, error)) << error;
    std::span<const std::string> classes = directory.Classes(2);
    EXPECT_EQ(std::vector<std::string>(classes.begin(), classes.end()), row.expectedClasses);
    EXPECT_EQ(directory.objects[2].classes == directory.objects[1].classes, row.sharesClassList);
    std::vector<Attribute> attributes;
    directory.LoadAttributes(2, attributes);
    // One more than expected, for Object Class at index 0; the loop below therefore reads at i +
    // 1.
    ASSERT_EQ(attributes.size(), row.expectedAttributes.size() + 1);
    for (size_t i = 0; i < row.expectedAttributes.size(); ++i) {
        EXPECT_EQ(attributes[i + 1].name, row.expectedAttributes[i]);
        ASSERT_EQ(attributes[i + 1].values.size(), 1u);
        EXPECT_EQ(std::get<TextValue>(attributes[i + 1].values[0]).text, "v");
    }
    // The first user is read again after the second was loaded. Its Object Class, Surname, Given
    // Name and Title make four, with Title at index 3. This would fail if reading a shorter or
    // different second user changed what the two have in common.
    std::vector<Attribute> first;
    directory.LoadAttributes(1, first);
    ASSERT_EQ(first.size(), 4u) << "the first user is left as it was read";
    EXPECT_EQ(first[3].name, "Title");
}

// This must be defined before the table below, whose rows copy it while they are initialized.
const std::vector<std::string> kUserClasses = {"User", "Organizational Person", "Person", "Top"};

// Spelling does not matter for sharing but order does: OtherSpelling still shares the class list,
// while OtherOrder has the same four classes reversed and must keep its own list.
// FewerClassesAndAttributes stops partway through the first user's sequence and OneClassMore goes
// past its end. OneClassAlone gives the class as a plain text instead of a list.
const UserAfterUser kUserAfterUser[] = {
    {{"SameAsBefore"},
     "[User, Organizational Person, Person, Top]",
     "{Surname: v, Given Name: v, Title: v}",
     kUserClasses,
     {"Surname", "Given Name", "Title"},
     true},
    {{"OtherSpelling"},
     "[user, ORGANIZATIONAL PERSON, Person, top]",
     "{SURNAME: v, given name: v, Title: v}",
     kUserClasses,
     {"Surname", "Given Name", "Title"},
     true},
    {{"FewerClassesAndAttributes"},
     "[User, Organizational Person]",
     "{Surname: v, Given Name: v}",
     {"User", "Organizational Person"},
     {"Surname", "Given Name"},
     false},
    {{"OneClassMore"},
     "[User, Organizational Person, Person, Top, Organizational Role]",
     "{Surname: v, Given Name: v, Title: v, Description: v}",
     {"User", "Organizational Person", "Person", "Top", "Organizational Role"},
     {"Surname", "Given Name", "Title", "Description"},
     false},
    {{"OtherOrder"},
     "[Top, Person, Organizational Person, User]",
     "{Title: v, Surname: v, Given Name: v}",
     {"Top", "Person", "Organizational Person", "User"},
     {"Title", "Surname", "Given Name"},
     false},
    {{"OneClassAlone"}, "User", "{Given Name: v}", {"User"}, {"Given Name"}, false},
};
INSTANTIATE_TEST_SUITE_P(Runs, UserAfterUserTest, ::testing::ValuesIn(kUserAfterUser),
                         treescan::testing::CaseName());

} // namespace
} // namespace treescan::client
