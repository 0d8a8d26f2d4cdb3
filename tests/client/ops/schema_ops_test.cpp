// Reading attribute and class definitions.
#include "client/ops/directory_ops_fixture.h"
#include "client/ops/served_model.h"
#include "support/named_case.h"

#include <string>
#include <utility>
#include <vector>

namespace treescan::testing {
namespace {

struct ClassRead {
    std::string name;
    uint32_t flags = 0;
    std::vector<std::vector<std::string>> lists;

    bool operator==(const ClassRead&) const = default;
};

class DirOpsSchemaTest : public DirectoryOpsTest {
  protected:
    void SetUp() override { Start("objects: []\n"); }

    std::vector<ClassRead> ReadClasses(uint32_t infoType, bool all,
                                       const std::vector<std::string>& names, uint32_t size,
                                       int* portions = nullptr) {
        Buf_T* request = all ? nullptr : NameRequest(names, DSV_READ);
        Buf_T* out = NewBuf(size);
        std::vector<ClassRead> classes;
        int32_t iter = NO_MORE_ITERATIONS;
        int count = 0;
        do {
            EXPECT_EQ(DSReadClassDef(context, infoType, all, request, &iter, out), 0);
            ++count;
            TakeClasses(out, infoType, classes);
        } while (iter != NO_MORE_ITERATIONS && count < 100);
        if (portions)
            *portions = count;
        return classes;
    }

    // Appends the class definitions a result of infoType holds.
    void TakeClasses(Buf_T* out, uint32_t infoType, std::vector<ClassRead>& classes) {
        uint32_t defs = 0;
        EXPECT_EQ(DSGetClassDefCount(context, out, &defs), 0);
        for (uint32_t i = 0; i < defs; ++i) {
            char name[MAX_SCHEMA_NAME_CHARS + 1];
            Class_Info_T info{};
            EXPECT_EQ(DSGetClassDef(context, out, name, &info), 0);
            ClassRead& cls = classes.emplace_back(ClassRead{name, info.classFlags, {}});
            for (int list = 0; infoType != DS_CLASS_DEF_NAMES && list < 5; ++list) {
                uint32_t items = 0;
                EXPECT_EQ(DSGetClassItemCount(context, out, &items), 0);
                auto& taken = cls.lists.emplace_back();
                for (uint32_t k = 0; k < items; ++k) {
                    char item[MAX_SCHEMA_NAME_CHARS + 1];
                    EXPECT_EQ(DSGetClassItem(context, out, item), 0);
                    taken.push_back(item);
                }
            }
        }
    }
};

using Names = std::vector<std::string>;

TEST_F(DirOpsSchemaTest, AttributeDefinitionByNameAnyCase) {
    Buf_T* out = NewBuf();
    int32_t iter = NO_MORE_ITERATIONS;
    Buf_T* request = NameRequest({"description", "OBJECT CLASS"}, DSV_READ_ATTR_DEF);
    ASSERT_EQ(DSReadAttrDef(context, DS_ATTR_DEFS, 0, request, &iter, out), 0);
    EXPECT_EQ(iter, NO_MORE_ITERATIONS);
    uint32_t count = 0;
    ASSERT_EQ(DSGetAttrCount(context, out, &count), 0);
    ASSERT_EQ(count, 2u);
    char name[MAX_SCHEMA_NAME_CHARS + 1];
    Attr_Info_T info{};
    ASSERT_EQ(DSGetAttrDef(context, out, name, &info), 0);
    EXPECT_STREQ(name, "Description");
    EXPECT_EQ(info.attrSyntaxID, SYN_CI_STRING);
    EXPECT_EQ(info.attrFlags, DS_STRING_ATTR);
    EXPECT_EQ(info.attrLower, 1u);
    EXPECT_EQ(info.attrUpper, 1024u);
    ASSERT_EQ(DSGetAttrDef(context, out, name, &info), 0);
    EXPECT_STREQ(name, "Object Class");
    EXPECT_EQ(info.attrSyntaxID, SYN_CLASS_NAME);
    EXPECT_EQ(info.attrFlags, DS_NONREMOVABLE_ATTR | DS_STRING_ATTR);
    EXPECT_EQ(DSGetAttrDef(context, out, name, &info), ERR_BUFFER_EMPTY);
}

// The definition read for one name: its name as defined and its information.
std::pair<std::string, Attr_Info_T> ReadOneAttributeDef(DSContextHandle context, Buf_T* request,
                                                        Buf_T* out) {
    int32_t iter = NO_MORE_ITERATIONS;
    EXPECT_EQ(DSReadAttrDef(context, DS_ATTR_DEFS, 0, request, &iter, out), 0);
    char name[MAX_SCHEMA_NAME_CHARS + 1] = "";
    Attr_Info_T info{};
    EXPECT_EQ(DSGetAttrDef(context, out, name, &info), 0);
    return {name, info};
}

TEST_F(DirOpsSchemaTest, DefinitionsReadAgainAndAfterARestartAreTheServedSchemas) {
    Buf_T* out = NewBuf();
    for (const char* spelling : {"Surname", "Surname", "SURNAME", "Surname"}) {
        auto [name, info] =
            ReadOneAttributeDef(context, NameRequest({spelling}, DSV_READ_ATTR_DEF), out);
        EXPECT_EQ(name, "Surname") << spelling;
        EXPECT_EQ(info.attrSyntaxID, SYN_CI_STRING) << spelling;
        EXPECT_EQ(info.attrFlags, DS_STRING_ATTR) << spelling;
    }
    // Another schema, where the name stands elsewhere with another syntax.
    ASSERT_EQ(client::StartClient("schema:\n"
                                  "  base: none\n"
                                  "  attributes:\n"
                                  "    - {name: Object Class, syntax: 20}\n"
                                  "    - {name: Title, syntax: 2}\n"
                                  "    - {name: Given Name, syntax: 2}\n"
                                  "    - {name: Surname, syntax: 2, flags: [Sv], upper: 64}\n"
                                  "  classes:\n"
                                  "    - {name: Top, mandatory: [Object Class]}\n"
                                  "objects: []\n",
                                  "other.yaml"),
              0);
    context = DSCreateContext();
    for (const char* spelling : {"Surname", "surname"}) {
        auto [name, info] =
            ReadOneAttributeDef(context, NameRequest({spelling}, DSV_READ_ATTR_DEF), out);
        EXPECT_EQ(name, "Surname") << spelling;
        EXPECT_EQ(info.attrSyntaxID, SYN_CE_STRING) << spelling;
        EXPECT_EQ(info.attrFlags, DS_SINGLE_VALUED_ATTR) << spelling;
        EXPECT_EQ(info.attrUpper, 64u) << spelling;
    }
    int32_t iter = NO_MORE_ITERATIONS;
    EXPECT_EQ(
        DSReadAttrDef(context, DS_ATTR_DEFS, 0, NameRequest({"CN"}, DSV_READ_ATTR_DEF), &iter, out),
        ERR_NO_SUCH_ATTRIBUTE);
}

TEST_F(DirOpsSchemaTest, AllAttributeDefinitionsComeInPortions) {
    Buf_T* out = NewBuf(128);
    int32_t iter = NO_MORE_ITERATIONS;
    std::vector<std::string> names;
    int portions = 0;
    do {
        ASSERT_EQ(DSReadAttrDef(context, DS_ATTR_DEF_NAMES, 1, nullptr, &iter, out), 0);
        ++portions;
        uint32_t count = 0;
        ASSERT_EQ(DSGetAttrCount(context, out, &count), 0);
        for (uint32_t i = 0; i < count; ++i) {
            char name[MAX_SCHEMA_NAME_CHARS + 1];
            Attr_Info_T info{};
            ASSERT_EQ(DSGetAttrDef(context, out, name, &info), 0);
            names.push_back(name);
        }
    } while (iter != NO_MORE_ITERATIONS && portions < 100);
    EXPECT_GT(portions, 1);
    // Every definition once, in the schema's order, across the portions.
    std::vector<std::string> defined;
    for (const client::AttributeDef& def : client::ServedModel().schema.attributes)
        defined.push_back(def.name);
    EXPECT_EQ(names, defined);
    EXPECT_EQ(names.front(), "Object Class");
    EXPECT_EQ(names.back(), "Syn 27");
}

TEST_F(DirOpsSchemaTest, UnknownNamesAndTinyBuffers) {
    int32_t iter = NO_MORE_ITERATIONS;
    EXPECT_EQ(DSReadAttrDef(context, 1, 0, NameRequest({"CN", "No Such"}, DSV_READ_ATTR_DEF), &iter,
                            NewBuf()),
              ERR_NO_SUCH_ATTRIBUTE);
    EXPECT_EQ(DSReadClassDef(context, 1, 0, NameRequest({"Nothing"}), &iter, NewBuf()),
              ERR_NO_SUCH_CLASS);
    EXPECT_EQ(DSReadClassDef(context, 2, 0, NameRequest({"User"}), &iter, NewBuf(40)),
              ERR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(iter, NO_MORE_ITERATIONS);
}

// An attribute definition read into a buffer that held the definition of "O", or that was
// half way through the portions of "Surname" and "Description" (resume).
struct AttributeReadCase : NamedCase {
    uint32_t infoType = DS_ATTR_DEFS;
    Names names;
    uint32_t size = DEFAULT_MESSAGE_LEN;
    bool resume = false;
    DSCCODE code = 0;
    Names held;        // the names the buffer holds afterwards
    bool more = false; // whether an iteration is left
};

// A header of 12 bytes, then per definition a length word, the name and four words: "Surname"
// takes 39 bytes alone, "Surname" and "Description" 70.
const AttributeReadCase kAttributeReads[] = {
    {{"one_name_fits_exactly"}, DS_ATTR_DEFS, {"Surname"}, 39, false, 0, {"Surname"}},
    {{"one_name_a_byte_too_big"},
     DS_ATTR_DEFS,
     {"Surname"},
     38,
     false,
     ERR_INSUFFICIENT_BUFFER,
     {"O"}},
    {{"one_name_not_defined"},
     DS_ATTR_DEFS,
     {"No Such"},
     DEFAULT_MESSAGE_LEN,
     false,
     ERR_NO_SUCH_ATTRIBUTE,
     {"O"}},
    {{"one_name_in_another_case"}, DS_ATTR_DEFS, {"SURNAME"}, 39, false, 0, {"Surname"}},
    {{"one_name_only_its_name"}, DS_ATTR_DEF_NAMES, {"surname"}, 39, false, 0, {"Surname"}},
    {{"several_names"},
     DS_ATTR_DEFS,
     {"Surname", "Description"},
     70,
     false,
     0,
     {"Surname", "Description"}},
    {{"several_names_in_portions"},
     DS_ATTR_DEFS,
     {"Surname", "Description"},
     69,
     false,
     0,
     {"Surname"},
     true},
    {{"one_name_resumes_an_iteration"}, DS_ATTR_DEFS, {"O"}, 69, true, 0, {"Description"}},
};

class AttributeReadTest : public DirOpsSchemaTest,
                          public ::testing::WithParamInterface<AttributeReadCase> {};

TEST_P(AttributeReadTest, GivesTheDefinitionsAskedOrTheFailure) {
    const AttributeReadCase& row = GetParam();
    Buf_T* out = NewBuf(row.size);
    int32_t iter = NO_MORE_ITERATIONS;
    if (row.resume) {
        ASSERT_EQ(DSReadAttrDef(context, DS_ATTR_DEFS, 0,
                                NameRequest({"Surname", "Description"}, DSV_READ_ATTR_DEF), &iter,
                                out),
                  0);
        ASSERT_NE(iter, NO_MORE_ITERATIONS);
    } else {
        ASSERT_EQ(DSReadAttrDef(context, DS_ATTR_DEFS, 0, NameRequest({"O"}, DSV_READ_ATTR_DEF),
                                &iter, out),
                  0);
    }
    EXPECT_EQ(DSReadAttrDef(context, row.infoType, 0, NameRequest(row.names, DSV_READ_ATTR_DEF),
                            &iter, out),
              row.code);
    EXPECT_EQ(iter != NO_MORE_ITERATIONS, row.more);
    uint32_t count = 0;
    ASSERT_EQ(DSGetAttrCount(context, out, &count), 0);
    Names held;
    for (uint32_t i = 0; i < count; ++i) {
        char name[MAX_SCHEMA_NAME_CHARS + 1];
        Attr_Info_T info{};
        ASSERT_EQ(DSGetAttrDef(context, out, name, &info), 0);
        held.push_back(name);
        if (row.infoType == DS_ATTR_DEFS && held.back() == "Surname") {
            EXPECT_EQ(info.attrSyntaxID, SYN_CI_STRING);
        }
    }
    EXPECT_EQ(held, row.held);
}

INSTANTIATE_TEST_SUITE_P(OneOrMany, AttributeReadTest, ::testing::ValuesIn(kAttributeReads),
                         CaseName());

TEST_F(DirOpsSchemaTest, ClassAsDefinedAndExpanded) {
    auto defined = ReadClasses(DS_CLASS_DEFS, false, {"user"}, DEFAULT_MESSAGE_LEN);
    ASSERT_EQ(defined.size(), 1u);
    EXPECT_EQ(defined[0].name, "User");
    EXPECT_EQ(defined[0].flags, DS_EFFECTIVE_CLASS);
    EXPECT_EQ(defined[0].lists,
              (std::vector<Names>{
                  {"Person"}, {"Organization"}, {"CN"}, {}, {"Login Disabled", "Description"}}));
    auto expanded = ReadClasses(DS_EXPANDED_CLASS_DEFS, false, {"User"}, DEFAULT_MESSAGE_LEN);
    ASSERT_EQ(expanded.size(), 1u);
    EXPECT_EQ(expanded[0].lists[3], (Names{"CN", "Surname", "Object Class"}));
    EXPECT_EQ(expanded[0].lists[4], (Names{"Login Disabled", "Description", "Title"}));
}

TEST_F(DirOpsSchemaTest, ItemsAreTakenStrictlyInOrder) {
    Buf_T* out = NewBuf();
    int32_t iter = NO_MORE_ITERATIONS;
    ASSERT_EQ(DSReadClassDef(context, DS_CLASS_DEFS, 0, NameRequest({"Top"}), &iter, out), 0);
    uint32_t count = 0;
    char name[MAX_SCHEMA_NAME_CHARS + 1];
    EXPECT_EQ(DSGetClassItem(context, out, name), ERR_BUFFER_EMPTY);
    Class_Info_T info{};
    ASSERT_EQ(DSGetClassDef(context, out, name, &info), 0);
    EXPECT_EQ(DSGetClassDef(context, out, name, &info), ERR_BAD_VERB); // lists not taken
    for (int list = 0; list < 3; ++list) {
        ASSERT_EQ(DSGetClassItemCount(context, out, &count), 0);
        EXPECT_EQ(count, 0u);
    }
    ASSERT_EQ(DSGetClassItemCount(context, out, &count), 0);
    EXPECT_EQ(count, 1u);                                               // mandatory: Object Class
    EXPECT_EQ(DSGetClassItemCount(context, out, &count), ERR_BAD_VERB); // item pending
    ASSERT_EQ(DSGetClassItem(context, out, name), 0);
    EXPECT_STREQ(name, "Object Class");
    ASSERT_EQ(DSGetClassItemCount(context, out, &count), 0);
    ASSERT_EQ(DSGetClassItem(context, out, name), 0);
    EXPECT_STREQ(name, "Description");
    EXPECT_EQ(DSGetClassItemCount(context, out, &count), ERR_BUFFER_EMPTY);
    EXPECT_EQ(DSGetClassDef(context, out, name, &info), ERR_BUFFER_EMPTY);
}

TEST_F(DirOpsSchemaTest, AllClassesInPortionsOrNamesOnly) {
    int portions = 0;
    auto all = ReadClasses(DS_EXPANDED_CLASS_DEFS, true, {}, 300, &portions);
    EXPECT_GT(portions, 1);
    Names names;
    for (const ClassRead& cls : all)
        names.push_back(cls.name);
    Names expected{"Top",         "Organization", "Organizational Unit", "Person", "User",
                   "File Server", "Volume"};
    EXPECT_EQ(names, expected);
    auto namesOnly = ReadClasses(DS_CLASS_DEF_NAMES, true, {}, DEFAULT_MESSAGE_LEN);
    ASSERT_EQ(namesOnly.size(), expected.size());
    EXPECT_TRUE(namesOnly[0].lists.empty());
}

// A read of one class, as defined or expanded, which the client answers from the encoding it
// keeps: it gives what a read of several names gives for that class, fits a buffer exactly or
// not at all, and leaves an iteration under way to go on as it would.
class OneClassReadTest : public DirOpsSchemaTest, public ::testing::WithParamInterface<uint32_t> {
  protected:
    // The bytes "User" alone takes in a result of the kind tested.
    size_t UserResultBytes() {
        Buf_T* out = NewBuf();
        int32_t iter = NO_MORE_ITERATIONS;
        EXPECT_EQ(DSReadClassDef(context, GetParam(), 0, NameRequest({"User"}), &iter, out), 0);
        return out->bytes.size();
    }
};

TEST_P(OneClassReadTest, GivesWhatAReadOfSeveralGivesForTheClass) {
    auto several = ReadClasses(GetParam(), false, {"User", "Top"}, DEFAULT_MESSAGE_LEN);
    ASSERT_EQ(several.size(), 2u);
    for (int pass = 0; pass < 2; ++pass) { // the second answered from what the first kept
        auto one = ReadClasses(GetParam(), false, {"uSER"}, DEFAULT_MESSAGE_LEN);
        ASSERT_EQ(one.size(), 1u);
        EXPECT_EQ(one[0], several[0]);
    }
}

// One byte short, the definition comes in a first portion with part of its items and the
// iteration goes on; a buffer that holds not even one item is left as it was.
TEST_P(OneClassReadTest, FitsExactlyOrComesInPartsOrLeavesTheBufferAsItWas) {
    size_t exact = UserResultBytes();
    for (size_t size : {exact, exact - 1}) {
        Buf_T* out = NewBuf(static_cast<uint32_t>(size));
        int32_t iter = NO_MORE_ITERATIONS;
        ASSERT_EQ(DSReadClassDef(context, DS_CLASS_DEF_NAMES, 0, NameRequest({"Top"}), &iter, out),
                  0);
        EXPECT_EQ(DSReadClassDef(context, GetParam(), 0, NameRequest({"User"}), &iter, out), 0)
            << size;
        EXPECT_EQ(iter != NO_MORE_ITERATIONS, size != exact);
        std::vector<ClassRead> held;
        TakeClasses(out, GetParam(), held);
        ASSERT_EQ(held.size(), 1u);
        EXPECT_EQ(held[0].name, "User");
    }
    int32_t iter = NO_MORE_ITERATIONS;
    Buf_T* out = NewBuf(40);
    ASSERT_EQ(DSReadClassDef(context, DS_CLASS_DEF_NAMES, 0, NameRequest({"Top"}), &iter, out), 0);
    EXPECT_EQ(DSReadClassDef(context, GetParam(), 0, NameRequest({"User"}), &iter, out),
              ERR_INSUFFICIENT_BUFFER);
    std::vector<ClassRead> held;
    TakeClasses(out, DS_CLASS_DEF_NAMES, held);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].name, "Top");
    EXPECT_EQ(DSReadClassDef(context, GetParam(), 0, NameRequest({"User"}), &iter,
                             NewBuf(client::kHeaderBytes - 1)),
              ERR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(DSReadClassDef(context, GetParam(), 0, NameRequest({"Nothing"}), &iter, NewBuf()),
              ERR_NO_SUCH_CLASS);
    EXPECT_EQ(iter, NO_MORE_ITERATIONS);
}

// A definition longer than the buffer comes in as many portions as it takes, each holding it
// with the next of its items; joined, they are the whole definition, whatever the buffer's size.
TEST_P(OneClassReadTest, LongDefinitionComesInPortionsWithNothingLost) {
    const size_t exact = UserResultBytes();
    const std::vector<ClassRead> whole =
        ReadClasses(GetParam(), false, {"User"}, static_cast<uint32_t>(exact));
    ASSERT_EQ(whole.size(), 1u);
    for (size_t size = 64; size < exact; size += 7) {
        SCOPED_TRACE(size);
        int portions = 0;
        std::vector<ClassRead> parts =
            ReadClasses(GetParam(), false, {"User"}, static_cast<uint32_t>(size), &portions);
        EXPECT_GT(portions, 1);
        ClassRead joined{"User", whole[0].flags, std::vector<std::vector<std::string>>(5)};
        for (const ClassRead& part : parts) {
            EXPECT_EQ(part.name, "User");
            EXPECT_EQ(part.flags, whole[0].flags);
            for (size_t list = 0; list < part.lists.size() && list < 5; ++list)
                joined.lists[list].insert(joined.lists[list].end(), part.lists[list].begin(),
                                          part.lists[list].end());
        }
        EXPECT_EQ(joined, whole[0]);
    }
}

TEST_P(OneClassReadTest, AnIterationUnderWayGoesOn) {
    // Two iterations over all classes in small portions, the second gone on with a request of
    // one name, which an iteration under way does not look at.
    std::vector<ClassRead> portions[2];
    for (int run = 0; run < 2; ++run) {
        Buf_T* out = NewBuf(300);
        int32_t iter = NO_MORE_ITERATIONS;
        ASSERT_EQ(DSReadClassDef(context, GetParam(), 1, nullptr, &iter, out), 0);
        ASSERT_NE(iter, NO_MORE_ITERATIONS);
        Buf_T* request = run == 0 ? nullptr : NameRequest({"User"});
        ASSERT_EQ(DSReadClassDef(context, GetParam(), run == 0, request, &iter, out), 0);
        TakeClasses(out, GetParam(), portions[run]);
    }
    EXPECT_EQ(portions[1], portions[0]);
}

INSTANTIATE_TEST_SUITE_P(AsDefinedOrExpanded, OneClassReadTest,
                         ::testing::Values(DS_CLASS_DEFS, DS_EXPANDED_CLASS_DEFS),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             return info.param == DS_CLASS_DEFS ? "as_defined" : "expanded";
                         });

} // namespace
} // namespace treescan::testing
