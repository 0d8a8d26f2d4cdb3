// The model's storage: texts and values of any length read back as given, next to their
// neighbours, whatever the arena's blocks; object names in values read back as full names.
#include "client/snapshot/model_arena.h"
#include "client/snapshot/snapshot_loader.h"

#include "support/named_case.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace treescan::client {
namespace {

TEST(ModelArena, PiecesOfEverySizeKeepTheirBytes) {
    ModelArena arena;
    std::vector<std::string> texts;
    std::vector<std::string_view> kept;
    // Small pieces fill blocks; a piece of a quarter block or more gets a block of its own
    // while small pieces go on in the block they were filling.
    for (size_t size : {0u, 1u, 100u, 300000u, 7u, 2000000u, 5u, 700000u, 900000u, 3u}) {
        std::string text(size, '\0');
        for (size_t i = 0; i < size; ++i)
            text[i] = static_cast<char>('a' + (i + texts.size()) % 26);
        kept.push_back(arena.Keep(text));
        texts.push_back(std::move(text));
    }
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(kept[i], texts[i]) << "piece " << i;
}

struct LongTextCase : treescan::testing::NamedCase {
    size_t length;
};

class LongTexts : public ::testing::TestWithParam<LongTextCase> {};

// Lengths are stored seven bits a byte: one, two and three bytes of length, and values larger
// than an arena block.
const LongTextCase kLongTexts[] = {
    {{"empty"}, 0},
    {{"one_length_byte"}, 127},
    {{"two_length_bytes"}, 128},
    {{"three_length_bytes"}, 16384},
    {{"larger_than_a_block"}, 1500000},
};

TEST_P(LongTexts, ReadBackAsGivenBesideTheirNeighbours) {
    const size_t length = GetParam().length;
    const std::string text(length, 'x');
    const std::string hex(2 * length, 'A');
    SnapshotModel model;
    std::string error;
    ASSERT_TRUE(LoadSnapshot("objects:\n"
                             "  - name: O=Acme\n"
                             "    class: [Organization]\n"
                             "    children:\n"
                             "      - name: CN=Ann\n"
                             "        class: [User]\n"
                             "        attributes:\n"
                             "          Surname: \"" +
                                 text +
                                 "\"\n"
                                 "          Public Key: {hex: \"" +
                                 hex +
                                 "\"}\n"
                                 "          Security Equals: CN=Bob.O=Acme\n"
                                 "      - name: CN=Bob\n"
                                 "        class: [User]\n"
                                 "        attributes: {Surname: Bob}\n",
                             "long.yaml", model, error))
        << error;
    size_t ann = model.Resolve("CN=Ann.O=Acme");
    std::vector<Attribute> attributes;
    model.LoadAttributes(ann, attributes);
    ASSERT_EQ(attributes.size(), 4u);
    EXPECT_EQ(std::get<TextValue>(attributes[1].values.at(0)).text, text);
    EXPECT_EQ(std::get<OctetsValue>(attributes[2].values.at(0)).bytes, Bytes(length, 0xAA));
    EXPECT_EQ(std::get<TextValue>(attributes[3].values.at(0)).text, "CN=Bob.O=Acme");
    std::optional<Attribute> bob = model.FindAttribute(model.Resolve("CN=Bob.O=Acme"), "surname");
    ASSERT_TRUE(bob.has_value());
    EXPECT_EQ(std::get<TextValue>(bob->values.at(0)).text, "Bob");
}

INSTANTIATE_TEST_SUITE_P(Values, LongTexts, ::testing::ValuesIn(kLongTexts),
                         treescan::testing::CaseName());

// Loading into the attributes of another object reuses their storage: what comes out is the
// new object's alone, whatever the old one held at each place.
TEST(LoadedAttributes, LoadedOverAnotherObjectsAreTheirOwn) {
    SnapshotModel model;
    std::string error;
    ASSERT_TRUE(LoadSnapshot(R"(
objects:
  - name: CN=Ann
    class: [User, Person]
    attributes:
      Surname: [a surname longer than the short text room, Jones, Brown]
      Public Key: {hex: "01 02"}
      Security Equals: CN=Bob
  - name: CN=Bob
    class: [User]
    attributes: {Login Grace Limit: 6, Surname: Bob}
)",
                             "reuse.yaml", model, error))
        << error;
    std::vector<Attribute> attributes;
    model.LoadAttributes(model.Resolve("CN=Ann"), attributes);
    ASSERT_EQ(attributes.size(), 4u);
    model.LoadAttributes(model.Resolve("CN=Bob"), attributes);
    ASSERT_EQ(attributes.size(), 3u);
    EXPECT_EQ(attributes[0].name, "Object Class");
    ASSERT_EQ(attributes[0].values.size(), 1u);
    EXPECT_EQ(std::get<TextValue>(attributes[0].values[0]).text, "User");
    EXPECT_EQ(attributes[1].name, "Login Grace Limit");
    EXPECT_EQ(attributes[1].syntax, SYN_INTEGER);
    ASSERT_EQ(attributes[1].values.size(), 1u);
    EXPECT_EQ(std::get<NumberValue>(attributes[1].values[0]).number, 6u);
    EXPECT_EQ(attributes[2].name, "Surname");
    ASSERT_EQ(attributes[2].values.size(), 1u);
    EXPECT_EQ(std::get<TextValue>(attributes[2].values[0]).text, "Bob");
    model.LoadAttributes(model.Resolve("CN=Ann"), attributes);
    ASSERT_EQ(attributes.size(), 4u);
    EXPECT_EQ(attributes[0].values.size(), 2u);
    EXPECT_EQ(std::get<TextValue>(attributes[1].values.at(0)).text,
              "a surname longer than the short text room");
    EXPECT_EQ(attributes[1].values.size(), 3u);
    EXPECT_EQ(std::get<OctetsValue>(attributes[2].values.at(0)).bytes, (Bytes{0x01, 0x02}));
    EXPECT_EQ(std::get<TextValue>(attributes[3].values.at(0)).text, "CN=Bob");
}

} // namespace
} // namespace treescan::client
