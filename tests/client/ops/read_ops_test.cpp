// Reading attributes: selection, order, portions of many values and the error codes.
#include "client/ops/directory_ops_fixture.h"
#include "client/ops/served_model.h"
#include "client/snapshot/served_text.h"
#include "client/snapshot/stored_values.h"

#include <string>
#include <vector>

namespace treescan::testing {
namespace {

struct ReadAttribute {
    std::string name;
    std::vector<std::string> values; // text values
};

class DirOpsReadTest : public DirectoryOpsTest {
  protected:
    // Takes one result out: every attribute with its text values (syntax 3 or 20).
    std::vector<ReadAttribute> TakeTexts(Buf_T* buf) {
        std::vector<ReadAttribute> taken;
        uint32_t count = 0;
        EXPECT_EQ(DSGetAttrCount(context, buf, &count), 0);
        for (uint32_t i = 0; i < count; ++i) {
            char name[MAX_SCHEMA_NAME_CHARS + 1];
            uint32_t values = 0, syntax = 0;
            EXPECT_EQ(DSGetAttrName(context, buf, name, &values, &syntax), 0);
            ReadAttribute& attribute = taken.emplace_back(ReadAttribute{name, {}});
            for (uint32_t j = 0; j < values; ++j) {
                uint32_t size = 0;
                EXPECT_EQ(DSComputeAttrValSize(context, buf, syntax, &size), 0);
                std::vector<char> value(size + 1, '\0'); // texts of any length
                EXPECT_EQ(DSGetAttrVal(context, buf, syntax, value.data()), 0);
                attribute.values.push_back(value.data());
            }
        }
        char name[MAX_SCHEMA_NAME_CHARS + 1];
        uint32_t values = 0, syntax = 0;
        EXPECT_EQ(DSGetAttrName(context, buf, name, &values, &syntax), ERR_BUFFER_EMPTY);
        return taken;
    }
};

constexpr std::string_view kPeople = R"(
objects:
  - name: O=Acme
    class: [Organization]
    children:
      - name: CN=Amy
        class: [User, Person, Top]
        attributes: {Surname: Smith, Description: [first, second], CN: Amy}
)";

TEST_F(DirOpsReadTest, AllAttributesInTheObjectsOrderObjectClassFirst) {
    Start(kPeople);
    Buf_T* out = NewBuf();
    int32_t iter = NO_MORE_ITERATIONS;
    ASSERT_EQ(DSRead(context, "cn=amy.o=acme.", DS_ATTRIBUTE_VALUES, 1, nullptr, &iter, out), 0);
    EXPECT_EQ(iter, NO_MORE_ITERATIONS);
    auto taken = TakeTexts(out);
    ASSERT_EQ(taken.size(), 4u);
    EXPECT_EQ(taken[0].name, "Object Class");
    EXPECT_EQ(taken[0].values, (std::vector<std::string>{"User", "Person", "Top"}));
    EXPECT_EQ(taken[1].name, "Surname");
    EXPECT_EQ(taken[2].name, "Description");
    EXPECT_EQ(taken[2].values, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(taken[3].name, "CN");
}

TEST_F(DirOpsReadTest, NamedAttributesInRequestOrderWithCanonicalNames) {
    Start(kPeople);
    Buf_T* out = NewBuf();
    int32_t iter = NO_MORE_ITERATIONS;
    Buf_T* request = NameRequest({"cn", "Title", "SURNAME"}); // Title holds no value
    ASSERT_EQ(DSRead(context, "CN=Amy.O=Acme", DS_ATTRIBUTE_VALUES, 0, request, &iter, out), 0);
    auto taken = TakeTexts(out);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].name, "CN");
    EXPECT_EQ(taken[1].name, "Surname");
    EXPECT_EQ(taken[1].values, (std::vector<std::string>{"Smith"}));
}

// Reads of one name at a time, in turn about objects that hold different attributes, each
// find what the object named holds in any spelling, and nothing it does not hold.
TEST_F(DirOpsReadTest, OneNameReadsInTurnFindEachObjectsOwnAttributes) {
    Start(R"(
objects:
  - name: O=Acme
    class: [Organization]
    children:
      - {name: CN=Amy, class: [User], attributes: {Surname: Smith}}
      - {name: CN=Bob, class: [User], attributes: {Title: Boss, Description: tall}}
)");
    struct Read {
        const char* object;
        const char* name;
        std::vector<std::string> values; // none: ERR_NO_SUCH_ATTRIBUTE
    };
    const Read reads[] = {
        {"CN=Amy.O=Acme", "Title", {}},
        {"CN=Bob.O=Acme", "title", {"Boss"}},
        {"CN=Amy.O=Acme", "SURNAME", {"Smith"}},
        {"CN=Bob.O=Acme", "Surname", {}},
        {"CN=Bob.O=Acme", "description", {"tall"}},
        {"CN=Amy.O=Acme", "Description", {}},
        {"CN=Amy.O=Acme", "surname", {"Smith"}},
    };
    Buf_T* out = NewBuf();
    for (const Read& read : reads) {
        SCOPED_TRACE(std::string(read.object) + " " + read.name);
        int32_t iter = NO_MORE_ITERATIONS;
        DSCCODE code = DSRead(context, read.object, DS_ATTRIBUTE_VALUES, 0,
                              NameRequest({read.name}), &iter, out);
        if (read.values.empty()) {
            EXPECT_EQ(code, ERR_NO_SUCH_ATTRIBUTE);
            continue;
        }
        ASSERT_EQ(code, 0);
        auto taken = TakeTexts(out);
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0].values, read.values);
    }
}

// A read right after one of a name that differs only at its end, or only in case, resolves its
// own name.
TEST_F(DirOpsReadTest, NamesCloseToTheNameReadBeforeResolveOnTheirOwn) {
    Start(kPeople);
    const std::pair<const char*, DSCCODE> reads[] = {
        {"CN=Amy.O=Acme", 0},        {"CN=Amy.O=Acm", ERR_NO_SUCH_ENTRY},
        {"CN=Amy.O=Acme", 0},        {"CN=Amy.O=Acmex", ERR_NO_SUCH_ENTRY},
        {"CN=Amy.O=Acme.", 0},       {"cn=amy.o=acme", 0},
        {"", ERR_NO_SUCH_ATTRIBUTE}, // the root, which holds no surname
        {"CN=Amy.O=Acme", 0},
    };
    Buf_T* out = NewBuf();
    for (const auto& [name, code] : reads) {
        SCOPED_TRACE(name);
        int32_t iter = NO_MORE_ITERATIONS;
        EXPECT_EQ(
            DSRead(context, name, DS_ATTRIBUTE_VALUES, 0, NameRequest({"Surname"}), &iter, out),
            code);
    }
}

TEST_F(DirOpsReadTest, NamesOnlyCarryNoValues) {
    Start(kPeople);
    Buf_T* out = NewBuf();
    int32_t iter = NO_MORE_ITERATIONS;
    ASSERT_EQ(DSRead(context, "CN=Amy.O=Acme", DS_ATTRIBUTE_NAMES, 1, nullptr, &iter, out), 0);
    auto taken = TakeTexts(out);
    ASSERT_EQ(taken.size(), 4u);
    for (const ReadAttribute& attribute : taken)
        EXPECT_TRUE(attribute.values.empty()) << attribute.name;
}

TEST_F(DirOpsReadTest, ErrorCodes) {
    Start(kPeople);
    Buf_T* out = NewBuf();
    int32_t iter = NO_MORE_ITERATIONS;
    EXPECT_EQ(DSRead(context, "CN=Amy.O=Acme", 1, 0, NameRequest({"Title"}), &iter, out),
              ERR_NO_SUCH_ATTRIBUTE);
    EXPECT_EQ(DSRead(context, "CN=Nobody.O=Acme", 1, 0, NameRequest({"CN"}), &iter, out),
              ERR_NO_SUCH_ENTRY);
    EXPECT_EQ(DSRead(context, "CN=Amy.O=Acme", 1, 0, nullptr, &iter, out), ERR_NULL_POINTER);
    EXPECT_EQ(DSRead(context + 7, "CN=Amy.O=Acme", 1, 1, nullptr, &iter, out), ERR_BAD_CONTEXT);
    iter = 777;
    EXPECT_EQ(DSRead(context, "CN=Amy.O=Acme", 1, 1, nullptr, &iter, out), ERR_INVALID_ITERATION);
    iter = NO_MORE_ITERATIONS;
    EXPECT_EQ(DSRead(context, "CN=Amy.O=Acme", 1, 1, nullptr, &iter, NewBuf(24)),
              ERR_INSUFFICIENT_BUFFER);
    // Taking out of order: a value before its attribute, a second name before the values.
    ASSERT_EQ(DSRead(context, "CN=Amy.O=Acme", 1, 1, nullptr, &iter, out), 0);
    char value[MAX_DN_CHARS + 1];
    EXPECT_EQ(DSGetAttrVal(context, out, SYN_CLASS_NAME, value), ERR_BUFFER_EMPTY);
    char name[MAX_SCHEMA_NAME_CHARS + 1];
    uint32_t values = 0, syntax = 0;
    ASSERT_EQ(DSGetAttrName(context, out, name, &values, &syntax), 0);
    EXPECT_EQ(DSGetAttrName(context, out, name, &values, &syntax), ERR_BAD_VERB);
    uint32_t count = 0;
    EXPECT_EQ(DSGetObjectCount(context, out, &count), ERR_BAD_VERB);
}

TEST_F(DirOpsReadTest, ValuesOfTwoResultsTakenInTurnEachComeOutAsTheirOwn) {
    Start(kPeople);
    Buf_T* first = NewBuf();
    Buf_T* second = NewBuf();
    int32_t iter = NO_MORE_ITERATIONS;
    ASSERT_EQ(DSRead(context, "CN=Amy.O=Acme", 1, 0, NameRequest({"CN"}), &iter, first), 0);
    ASSERT_EQ(DSRead(context, "CN=Amy.O=Acme", 1, 0, NameRequest({"Surname"}), &iter, second), 0);
    char name[MAX_SCHEMA_NAME_CHARS + 1];
    uint32_t values = 0, syntax = 0;
    ASSERT_EQ(DSGetAttrName(context, first, name, &values, &syntax), 0);
    ASSERT_EQ(DSGetAttrName(context, second, name, &values, &syntax), 0);
    // Each measure and take is of the buffer's own value, whichever value was seen last.
    uint32_t firstSize = 0, secondSize = 0;
    ASSERT_EQ(DSComputeAttrValSize(context, first, syntax, &firstSize), 0);
    ASSERT_EQ(DSComputeAttrValSize(context, second, syntax, &secondSize), 0);
    EXPECT_EQ(firstSize, sizeof "Amy");
    EXPECT_EQ(secondSize, sizeof "Smith");
    char value[MAX_DN_CHARS + 1];
    ASSERT_EQ(DSGetAttrVal(context, first, syntax, value), 0);
    EXPECT_STREQ(value, "Amy");
    EXPECT_EQ(DSGetAttrVal(context, first, syntax, value), ERR_BUFFER_EMPTY);
    ASSERT_EQ(DSGetAttrVal(context, second, syntax, value), 0);
    EXPECT_STREQ(value, "Smith");
}

TEST_F(DirOpsReadTest, AReadCutShortLeavesTheObjectReadBeforeWhole) {
    Start(R"(
objects:
  - name: O=Acme
    class: [Organization]
    children:
      - {name: CN=Amy, class: [User], attributes: {Surname: Smith}}
      - {name: CN=Bob, class: [User], attributes: {Surname: Jones}}
)");
    Buf_T* out = NewBuf();
    int32_t iter = NO_MORE_ITERATIONS;
    ASSERT_EQ(DSRead(context, "CN=Amy.O=Acme", 1, 1, nullptr, &iter, out), 0);
    // Bob's surname claims two values but stores one, so reading it fails part way.
    client::SnapshotModel& model = client::ServedModel();
    const client::AttributeDef* surname = model.schema.FindAttribute("Surname");
    ASSERT_NE(surname, nullptr);
    std::vector<uint8_t> broken;
    size_t begin = client::BeginAttribute(
        static_cast<uint32_t>(surname - model.schema.attributes.data()), broken);
    client::StoreValue(surname->syntax, client::TextValue{"Jones"}, false, broken);
    client::EndAttribute(begin, 2, broken);
    model.objects[model.Resolve("CN=Bob.O=Acme")].attributes = broken;
    EXPECT_EQ(DSRead(context, "CN=Bob.O=Acme", 1, 1, nullptr, &iter, out), ERR_SYSTEM_ERROR);
    ASSERT_EQ(DSRead(context, "CN=Amy.O=Acme", 1, 1, nullptr, &iter, out), 0);
    auto taken = TakeTexts(out);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].values, (std::vector<std::string>{"User"}));
    EXPECT_EQ(taken[1].name, "Surname");
    EXPECT_EQ(taken[1].values, (std::vector<std::string>{"Smith"}));
}

TEST_F(DirOpsReadTest, ManyValuesSplitAcrossResultsEachDeliveredOnceInOrder) {
    std::string yaml = "objects:\n  - name: CN=Many\n    class: [User]\n"
                       "    attributes:\n      Surname: S\n      Description:\n";
    for (int i = 0; i < 400; ++i)
        yaml += "        - value number " + std::to_string(i) + "\n";
    yaml += "      CN: Many\n";
    Start(yaml);
    Buf_T* out = NewBuf(1024);
    Buf_T* request = NameRequest({"Description", "CN"});
    int32_t iter = NO_MORE_ITERATIONS;
    std::vector<std::string> descriptions;
    std::vector<std::vector<std::string>> portions; // attribute names per result
    do {
        ASSERT_EQ(DSRead(context, "CN=Many", DS_ATTRIBUTE_VALUES, 0, request, &iter, out), 0);
        auto taken = TakeTexts(out);
        std::vector<std::string>& names = portions.emplace_back();
        for (const ReadAttribute& attribute : taken) {
            names.push_back(attribute.name);
            EXPECT_FALSE(attribute.values.empty());
            if (attribute.name == "Description")
                descriptions.insert(descriptions.end(), attribute.values.begin(),
                                    attribute.values.end());
        }
    } while (iter != NO_MORE_ITERATIONS && portions.size() < 100);
    ASSERT_GT(portions.size(), 2u);
    ASSERT_EQ(descriptions.size(), 400u);
    for (int i = 0; i < 400; ++i)
        EXPECT_EQ(descriptions[i], "value number " + std::to_string(i));
    for (size_t p = 0; p + 1 < portions.size(); ++p)
        EXPECT_EQ(portions[p], (std::vector<std::string>{"Description"}));
    EXPECT_EQ(portions.back(), (std::vector<std::string>{"Description", "CN"}));
}

// A snapshot text too long for a result buffer beside its name is stored cut, with a mark
// of its length, so that its object is read whole; one that fits is served whole. UTF-8
// characters are never cut apart.
TEST_F(DirOpsReadTest, TextsTooLongForAResultBufferAreCutWithAMark) {
    const size_t longest = client::LongestServedText("Description");
    EXPECT_EQ(longest, 4049u);           // as docs/snapshot-format.md states it
    const std::string wide = "\xC3\xBC"; // one character, two bytes
    struct Case {
        std::string text;
        std::string served;
    };
    const std::string mark5000 = " [cut: 5000 bytes]";
    const std::string cutText = std::string(longest - mark5000.size(), 'x') + mark5000;
    const std::string overByOne = std::string(longest + 1, 'y');
    const std::string markOver = " [cut: " + std::to_string(longest + 1) + " bytes]";
    // The cut would fall between the two bytes of the character.
    const size_t prefix = longest - markOver.size() - 1;
    const std::string wideText = std::string(prefix, 'w') + wide + std::string(20, 'w');
    const std::string markWide = " [cut: " + std::to_string(wideText.size()) + " bytes]";
    ASSERT_EQ(markWide.size(), markOver.size());
    const Case cases[] = {
        {std::string(longest, 'x'), std::string(longest, 'x')},
        {overByOne, std::string(longest - markOver.size(), 'y') + markOver},
        {std::string(5000, 'x'), cutText},
        {wideText, std::string(prefix, 'w') + markWide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        Start("objects:\n  - name: O=Acme\n    class: [Organization]\n    attributes:\n"
              "      Description: \"" +
              c.text +
              "\"\n      Title: \"555\"\n    children:\n"
              "      - {name: OU=Sales, class: [Organizational Unit]}\n");
        Buf_T* out = NewBuf();
        int32_t iter = NO_MORE_ITERATIONS;
        std::vector<ReadAttribute> taken;
        do {
            ASSERT_EQ(DSRead(context, "O=Acme", 1, 1, nullptr, &iter, out), 0);
            for (ReadAttribute& attribute : TakeTexts(out))
                taken.push_back(std::move(attribute));
        } while (iter != NO_MORE_ITERATIONS && taken.size() < 10);
        ASSERT_EQ(taken.size(), 3u);
        EXPECT_EQ(taken[1].name, "Description");
        EXPECT_EQ(taken[1].values, (std::vector<std::string>{c.served}));
        EXPECT_EQ(taken[2].values, (std::vector<std::string>{"555"}));
        ASSERT_EQ(DSRead(context, "OU=Sales.O=Acme", 1, 1, nullptr, &iter, out), 0);
    }
}

TEST_F(DirOpsReadTest, ValueThatCannotFitAnEmptyBufferIsRefused) {
    Start("objects:\n  - {name: CN=Long, class: [User], attributes: {Surname: " +
          std::string(200, 'x') + "}}\n");
    int32_t iter = NO_MORE_ITERATIONS;
    EXPECT_EQ(DSRead(context, "CN=Long", 1, 0, NameRequest({"Surname"}), &iter, NewBuf(128)),
              ERR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(iter, NO_MORE_ITERATIONS);
}

} // namespace
} // namespace treescan::testing
