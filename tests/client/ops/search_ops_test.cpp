// Searching with filters: scopes, file order, value comparison, portions, attributes.
#include "client/ops/directory_ops_fixture.h"

#include <string>
#include <vector>

namespace treescan::testing {
namespace {

// The expected lists in the tests below depend on the order and spelling here. CN=FS3 has its
// class in lower case, CN=FS0 stands outside O=Acme and comes last, and the two Description values
// differ only in case, so a change to any of these changes what several searches should find.
constexpr std::string_view kTree = R"(
objects:
  - name: O=Acme
    class: [Organization]
    children:
      - {name: CN=FS1, class: [File Server], attributes: {Description: Main}}
      - name: OU=Sales
        class: [Organizational Unit]
        children:
          - {name: CN=FS2, class: [File Server], attributes: {Title: Exact}}
          - {name: CN=Amy, class: [User], attributes: {Surname: Smith, Login Disabled: true}}
      - {name: CN=FS3, class: [file server]}
  - {name: CN=FS0, class: [File Server], attributes: {Description: MAIN}}
)";

// Operators such as FTOK_EQ carry no value, so both other fields default and {FTOK_EQ} is a
// complete token. The value is a borrowed pointer, and what it points at must last until the
// filter has been put into a buffer.
struct Token {
    uint32_t token;
    const void* value = nullptr;
    uint32_t syntax = 0;
};

class DirOpsSearchTest : public DirectoryOpsTest {
  protected:
    // A search-filter request buffer holding the tokens.
    Buf_T* Filter(const std::vector<Token>& tokens, DSCCODE expectPut = 0) {
        Filter_Cursor_T* cursor = nullptr;
        EXPECT_EQ(DSAllocFilter(&cursor), 0);
        for (const Token& t : tokens)
            EXPECT_EQ(DSAddFilterToken(cursor, t.token, t.value, t.syntax), 0);
        Buf_T* buf = NewBuf();
        EXPECT_EQ(DSInitBuf(context, DSV_SEARCH_FILTER, buf), 0);
        // No release function is passed, because the values used with this helper are literals or
        // locals that nobody has to free.
        EXPECT_EQ(DSPutFilter(context, buf, cursor, nullptr), expectPut);
        // A refused put leaves the cursor with the caller, so it is freed here. After a successful
        // put the cursor is already taken over, and freeing it would return ERR_INVALID_HANDLE.
        if (expectPut != 0) {
            EXPECT_EQ(DSFreeFilter(cursor, nullptr), 0);
        }
        return buf;
    }

    // Matches objects whose Object Class equals cls. The class name compares without regard to
    // case, so "file server" and "File Server" find the same objects.
    Buf_T* ClassIs(const char* cls) {
        return Filter({{FTOK_ANAME, "Object Class", SYN_CLASS_NAME},
                       {FTOK_EQ},
                       {FTOK_AVAL, cls, SYN_CLASS_NAME},
                       {FTOK_END}});
    }

    // Repeats DSSearch until the iteration handle comes back as NO_MORE_ITERATIONS and joins the
    // names of all portions in the order delivered. If portions is given, it receives the number
    // of DSSearch calls, which is 1 when everything fits into one buffer.
    std::vector<std::string> Search(const char* base, uint32_t scope, Buf_T* filter,
                                    uint32_t size = DEFAULT_MESSAGE_LEN, int* portions = nullptr) {
        Buf_T* out = NewBuf(size);
        std::vector<std::string> names;
        int32_t iter = NO_MORE_ITERATIONS;
        int count = 0;
        // NO_MORE_ITERATIONS is both the value that starts a search and the one that ends it, so
        // the test has to come after the call. Each round refills the same out buffer, which is
        // why its names are read before the next call.
        do {
            EXPECT_EQ(DSSearch(context, base, scope, 0, filter, DS_ATTRIBUTE_NAMES, 0, nullptr,
                               &iter, 0, nullptr, out),
                      0);
            // The count also limits the loop to 1000 calls, so an iteration handle that never ends
            // cannot hang the test.
            ++count;
            uint32_t objects = 0;
            EXPECT_EQ(DSGetObjectCount(context, out, &objects), 0);
            for (uint32_t i = 0; i < objects; ++i) {
                char name[MAX_DN_CHARS + 1];
                uint32_t attrs = 0;
                Object_Info_T info{};
                EXPECT_EQ(DSGetObjectName(context, out, name, &attrs, &info), 0);
                // The search passes no attribute list, so every object reports zero attributes and
                // the next object name follows directly in the buffer.
                EXPECT_EQ(attrs, 0u);
                names.push_back(name);
            }
        } while (iter != NO_MORE_ITERATIONS && count < 1000);
        if (portions)
            *portions = count;
        return names;
    }
};

using Names = std::vector<std::string>;

TEST_F(DirOpsSearchTest, ScopesInFileOrder) {
    Start(kTree);
    Buf_T* filter = ClassIs("file server");
    // File order means that the children of an object come before its next sibling: CN=FS2 inside
    // OU=Sales is listed ahead of CN=FS3, although it lies one level deeper.
    EXPECT_EQ(Search("[Root]", DS_SEARCH_SUBTREE, filter),
              (Names{"CN=FS1.O=Acme", "CN=FS2.OU=Sales.O=Acme", "CN=FS3.O=Acme", "CN=FS0"}));
    // The base is found in any case, while the results keep the spelling of the tree. CN=FS0 drops
    // out because it is not below O=Acme.
    EXPECT_EQ(Search("o=acme", DS_SEARCH_SUBTREE, filter),
              (Names{"CN=FS1.O=Acme", "CN=FS2.OU=Sales.O=Acme", "CN=FS3.O=Acme"}));
    // Only direct children are tested, so CN=FS2, a grandchild, is missing.
    EXPECT_EQ(Search("O=Acme", DS_SEARCH_SUBORDINATES, filter),
              (Names{"CN=FS1.O=Acme", "CN=FS3.O=Acme"}));
    // A trailing dot on the base is accepted and does not show up in the returned name.
    EXPECT_EQ(Search("CN=FS1.O=Acme.", DS_SEARCH_ENTRY, filter), (Names{"CN=FS1.O=Acme"}));
    // The base exists but is an Organization. No match is an empty result with code 0, not an
    // error.
    EXPECT_EQ(Search("O=Acme", DS_SEARCH_ENTRY, filter), Names{});
    EXPECT_EQ(Search("OU=Sales.O=Acme", DS_SEARCH_SUBTREE, ClassIs("Volume")), Names{});
}

TEST_F(DirOpsSearchTest, ValuesCompareBySyntax) {
    Start(kTree);
    // Case Ignore String ignores ASCII case; Case Exact String does not.
    auto equals = [&](const char* attribute, const void* value, uint32_t syntax) {
        return Filter({{FTOK_ANAME, attribute}, {FTOK_EQ}, {FTOK_AVAL, value, syntax}, {FTOK_END}});
    };
    // The attribute name is matched without regard to case as well. "main" finds "Main" on CN=FS1
    // and "MAIN" on CN=FS0.
    EXPECT_EQ(Search("[Root]", 2, equals("description", "main", SYN_CI_STRING)),
              (Names{"CN=FS1.O=Acme", "CN=FS0"}));
    EXPECT_EQ(Search("[Root]", 2, equals("Title", "exact", SYN_CE_STRING)), Names{});
    EXPECT_EQ(Search("[Root]", 2, equals("Title", "Exact", SYN_CE_STRING)),
              (Names{"CN=FS2.OU=Sales.O=Acme"}));
    // A boolean is passed by address, so the variable has to live until Filter has put the tokens.
    Boolean_T yes = 1;
    EXPECT_EQ(Search("[Root]", 2, equals("Login Disabled", &yes, SYN_BOOLEAN)),
              (Names{"CN=Amy.OU=Sales.O=Acme"}));
}

TEST_F(DirOpsSearchTest, CompoundFilters) {
    Start(kTree);
    const char* fs = "File Server";
    Buf_T* notServer = Filter({{FTOK_NOT},
                               {FTOK_ANAME, "Object Class"},
                               {FTOK_EQ},
                               {FTOK_AVAL, fs, SYN_CLASS_NAME},
                               {FTOK_END}});
    // Scope 1 looks at CN=FS1, OU=Sales and CN=FS3. The last is excluded too, since its class
    // differs from the filter's only in case, and O=Acme itself is not tested.
    EXPECT_EQ(Search("O=Acme", 1, notServer), (Names{"OU=Sales.O=Acme"}));
    // FTOK_PRESENT stands before the name it tests, whereas FTOK_EQ stands after it. CN=FS2 and
    // CN=FS3 are servers without a Description, so the second half removes them.
    Buf_T* serverWithDescription = Filter({{FTOK_ANAME, "Object Class"},
                                           {FTOK_EQ},
                                           {FTOK_AVAL, fs, SYN_CLASS_NAME},
                                           {FTOK_AND},
                                           {FTOK_PRESENT},
                                           {FTOK_ANAME, "Description"},
                                           {FTOK_END}});
    EXPECT_EQ(Search("[Root]", 2, serverWithDescription), (Names{"CN=FS1.O=Acme", "CN=FS0"}));
    Buf_T* either = Filter({{FTOK_LPAREN},
                            {FTOK_ANAME, "Surname"},
                            {FTOK_EQ},
                            {FTOK_AVAL, "SMITH", SYN_CI_STRING},
                            {FTOK_OR},
                            {FTOK_ANAME, "Title"},
                            {FTOK_EQ},
                            {FTOK_AVAL, "Exact", SYN_CE_STRING},
                            {FTOK_RPAREN},
                            {FTOK_END}});
    // Results follow the tree and not the order of the terms: CN=FS2 matches the second term, yet
    // it comes before CN=Amy, who matches the first.
    EXPECT_EQ(Search("[Root]", 2, either),
              (Names{"CN=FS2.OU=Sales.O=Acme", "CN=Amy.OU=Sales.O=Acme"}));
}

TEST_F(DirOpsSearchTest, MalformedFiltersAreRefused) {
    Start(kTree);
    const char* fs = "File Server";
    // In turn these lack the end token, the operator between name and value, the closing
    // parenthesis, and the operands of FTOK_AND. Each token is accepted when added; the refusal
    // comes only from DSPutFilter, which sees the whole expression.
    for (const std::vector<Token>& tokens : std::vector<std::vector<Token>>{
             {{FTOK_ANAME, "Object Class"}, {FTOK_EQ}, {FTOK_AVAL, fs, SYN_CLASS_NAME}},
             {{FTOK_ANAME, "Object Class"}, {FTOK_AVAL, fs, SYN_CLASS_NAME}, {FTOK_END}},
             {{FTOK_LPAREN}, {FTOK_PRESENT}, {FTOK_ANAME, "CN"}, {FTOK_END}},
             {{FTOK_AND}, {FTOK_END}},
         })
        Filter(tokens, ERR_INVALID_FILTER_SYNTAX);
    Filter_Cursor_T* cursor = nullptr;
    ASSERT_EQ(DSAllocFilter(&cursor), 0);
    // An unknown token number is refused at once, but the cursor stays usable, as the next call
    // shows.
    EXPECT_EQ(DSAddFilterToken(cursor, 99, nullptr, 0), ERR_INVALID_FILTER_SYNTAX);
    EXPECT_EQ(DSAddFilterToken(cursor, FTOK_END, nullptr, 0), 0);
    // Nothing may be added after the end token, not even a second one.
    EXPECT_EQ(DSAddFilterToken(cursor, FTOK_END, nullptr, 0), ERR_INVALID_FILTER_SYNTAX);
    ASSERT_EQ(DSFreeFilter(cursor, nullptr), 0);
    EXPECT_EQ(DSFreeFilter(cursor, nullptr), ERR_INVALID_HANDLE);
    // A buffer prepared for a filter but never given one cannot be searched with.
    Buf_T* empty = NewBuf();
    ASSERT_EQ(DSInitBuf(context, DSV_SEARCH_FILTER, empty), 0);
    int32_t iter = NO_MORE_ITERATIONS;
    EXPECT_EQ(DSSearch(context, "[Root]", 2, 0, empty, 0, 0, nullptr, &iter, 0, nullptr, NewBuf()),
              ERR_INVALID_FILTER_SYNTAX);
}

TEST_F(DirOpsSearchTest, ThePutFilterFreesTheCallersValues) {
    Start(kTree);
    // The release function has to be a plain function pointer, so its lambda cannot capture and
    // counts in a static. The reset below keeps the count right if the test is repeated in one
    // process.
    static int freed = 0;
    freed = 0;
    Filter_Cursor_T* cursor = nullptr;
    ASSERT_EQ(DSAllocFilter(&cursor), 0);
    // Allocated with strdup because the release function passes it to free.
    char* value = strdup("File Server");
    ASSERT_EQ(DSAddFilterToken(cursor, FTOK_ANAME, "Object Class", SYN_CLASS_NAME), 0);
    ASSERT_EQ(DSAddFilterToken(cursor, FTOK_EQ, nullptr, 0), 0);
    ASSERT_EQ(DSAddFilterToken(cursor, FTOK_AVAL, value, SYN_CLASS_NAME), 0);
    ASSERT_EQ(DSAddFilterToken(cursor, FTOK_END, nullptr, 0), 0);
    Buf_T* buf = NewBuf();
    ASSERT_EQ(DSInitBuf(context, DSV_SEARCH_FILTER, buf), 0);
    auto release = [](uint32_t, void* v) {
        ++freed;
        std::free(v);
        return 0;
    };
    ASSERT_EQ(DSPutFilter(context, buf, cursor, release), 0);
    // One call for the FTOK_AVAL value only. The attribute name is a string literal, which must
    // never reach free.
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(DSFreeFilter(cursor, nullptr), ERR_INVALID_HANDLE); // taken over
    EXPECT_EQ(Search("[Root]", 2, buf).size(), 4u); // the filter lives on in the buffer
}

TEST_F(DirOpsSearchTest, ManyMatchesComeInPortions) {
    std::string yaml = "objects:\n  - name: O=Big\n    class: [Organization]\n    children:\n";
    for (int i = 0; i < 200; ++i) {
        yaml += "      - {name: CN=S" + std::to_string(i) + ", class: [File Server]}\n";
        // A User follows each server, so the search also has to step over objects that do not
        // match while it continues from portion to portion.
        yaml += "      - {name: CN=U" + std::to_string(i) + ", class: [User]}\n";
    }
    Start(yaml);
    int portions = 0;
    // Even the shortest name, "CN=S0.O=Big", has 11 characters, so 200 names need at least 2200
    // bytes and cannot fit into one buffer of 512.
    Names names = Search("[Root]", 2, ClassIs("File Server"), 512, &portions);
    EXPECT_GT(portions, 1);
    ASSERT_EQ(names.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(names[i], "CN=S" + std::to_string(i) + ".O=Big");
    EXPECT_EQ(Search("O=Big", 1, ClassIs("File Server"), 512).size(), 200u);
}

TEST_F(DirOpsSearchTest, AttributesOfEachMatchFollowItsName) {
    Start(kTree);
    Buf_T* out = NewBuf();
    int32_t iter = NO_MORE_ITERATIONS;
    int32_t searched = 0;
    // Both Description and CN are requested, but an object reports only attributes it holds in the
    // tree: CN=FS1 gives one and CN=FS3 none.
    ASSERT_EQ(DSSearch(context, "O=Acme", 1, 0, ClassIs("File Server"), DS_ATTRIBUTE_VALUES, 0,
                       NameRequest({"Description", "CN"}), &iter, 0, &searched, out),
              0);
    EXPECT_EQ(iter, NO_MORE_ITERATIONS);
    // This counts the objects examined, not those matched: CN=FS1, OU=Sales and CN=FS3 make 3, of
    // which 2 are servers.
    EXPECT_EQ(searched, 3);
    uint32_t objects = 0;
    ASSERT_EQ(DSGetObjectCount(context, out, &objects), 0);
    ASSERT_EQ(objects, 2u);
    char name[MAX_DN_CHARS + 1];
    uint32_t attrs = 0, values = 0, syntax = 0;
    Object_Info_T info{};
    ASSERT_EQ(DSGetObjectName(context, out, name, &attrs, &info), 0);
    EXPECT_STREQ(name, "CN=FS1.O=Acme");
    EXPECT_STREQ(info.baseClass, "File Server");
    ASSERT_EQ(attrs, 1u);
    ASSERT_EQ(DSGetAttrName(context, out, name, &values, &syntax), 0);
    EXPECT_STREQ(name, "Description");
    ASSERT_EQ(values, 1u);
    char value[MAX_DN_CHARS + 1];
    ASSERT_EQ(DSGetAttrVal(context, out, syntax, value), 0);
    EXPECT_STREQ(value, "Main");
    // Asking for more attributes than the object has does not run on into the next object. The
    // failed call also leaves the position intact, so the object name read next is CN=FS3.
    EXPECT_EQ(DSGetAttrName(context, out, name, &values, &syntax), ERR_BUFFER_EMPTY);
    ASSERT_EQ(DSGetObjectName(context, out, name, &attrs, &info), 0);
    EXPECT_STREQ(name, "CN=FS3.O=Acme");
    EXPECT_EQ(attrs, 0u);
    EXPECT_EQ(DSGetObjectName(context, out, name, &attrs, &info), ERR_BUFFER_EMPTY);
}

TEST_F(DirOpsSearchTest, ErrorCodes) {
    Start(kTree);
    Buf_T* filter = ClassIs("File Server");
    int32_t iter = NO_MORE_ITERATIONS;
    EXPECT_EQ(DSSearch(context, "O=Gone", 2, 0, filter, 0, 0, nullptr, &iter, 0, nullptr, NewBuf()),
              ERR_NO_SUCH_ENTRY);
    // A buffer prepared as a name request is refused as a filter because it was set up for a
    // different verb.
    EXPECT_EQ(DSSearch(context, "[Root]", 2, 0, NameRequest({"CN"}), 0, 0, nullptr, &iter, 0,
                       nullptr, NewBuf()),
              ERR_BAD_VERB);
    // Twenty bytes cannot hold even the first match, so the search fails instead of returning an
    // empty portion that would never advance.
    EXPECT_EQ(
        DSSearch(context, "[Root]", 2, 0, filter, 0, 0, nullptr, &iter, 0, nullptr, NewBuf(20)),
        ERR_INSUFFICIENT_BUFFER);
    // A handle that no search gave out is refused and does not start a new search.
    iter = 4242;
    EXPECT_EQ(DSSearch(context, "[Root]", 2, 0, filter, 0, 0, nullptr, &iter, 0, nullptr, NewBuf()),
              ERR_INVALID_ITERATION);
}

} // namespace
} // namespace treescan::testing
