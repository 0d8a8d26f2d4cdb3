/*
 * Checks how BuildServerList collects the file servers of a directory tree into a linked list. Two
 * shared pointers hold the list: firstServer is its head, from which ListedNames walks it, and
 * serverList is its last entry. Tests start a generated tree, in some cases with a fault at a
 * chosen client call, then look at the return code, the names and the screen messages. TearDown
 * frees the list, so a later test starts without entries.
 */
#include "tool/walk/server_list.h"

#include "support/tool/directory_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace treescan::testing {
namespace {

constexpr std::string_view kServerSchema = R"(schema:
  base: none
  attributes:
    - {name: Object Class, syntax: 20}
    - {name: O, syntax: 3}
    - {name: CN, syntax: 3}
  classes:
    - {name: Top, mandatory: [Object Class]}
    - {name: Organization, flags: [C, E], super: [Top], naming: [O], mandatory: [O]}
    - {name: Person, flags: [E], super: [Top], naming: [CN], mandatory: [CN]}
    - {name: File Server, flags: [E], super: [Top], naming: [CN], mandatory: [CN]}
)";

// An organization holding count file servers with long names, and a person between them.
std::string ServersSnapshot(int count, std::string_view faults = "") {
    std::string text = "objects:\n  - name: O=Net\n    class: [Organization, Top]\n"
                       "    attributes: {O: Net}\n    children:\n"
                       "      - {name: CN=Person, class: [Person, Top], attributes: {CN: P}}\n";
    for (int i = 0; i < count; ++i) {
        char name[128];
        // With 60 servers, which share no factor with 7, this gives each number once but out of
        // order: 0, 7, 14 up to 56, then 3. Search order can so be told from name order. With a
        // count of 0 the loop body is not entered, so nothing is divided by zero.
        std::snprintf(name, sizeof name,
                      "CN=FS%02d-a-server-name-long-enough-that-few-fit-in-one-result-buffer",
                      (i * 7) % count);
        text += std::string("      - {name: ") + name +
                ", class: [File Server, Top], attributes: {CN: S}}\n";
    }
    return text + std::string(faults);
}

class ServerList : public DirectoryTest {
  protected:
    void TearDown() override {
        while (firstServer != nullptr) {
            // The link is read before the entry is freed, since it goes with the entry.
            Server_List_T* next = firstServer->next;
            std::free(firstServer);
            firstServer = next;
        }
        // The entry it pointed to has just been freed.
        serverList = nullptr;
        DirectoryTest::TearDown();
    }

    static std::vector<std::string> ListedNames() {
        std::vector<std::string> names;
        for (const Server_List_T* entry = firstServer; entry != nullptr; entry = entry->next)
            names.emplace_back(entry->name);
        return names;
    }
};

TEST_F(ServerList, CollectsEveryServerInSearchOrderOverSeveralResults) {
    const int count = 60;
    Start(ServersSnapshot(count), kServerSchema);
    ASSERT_EQ(BuildServerList(context_), 0);
    std::vector<std::string> expected;
    for (int i = 0; i < count; ++i) {
        char name[128];
        std::snprintf(name, sizeof name,
                      "CN=FS%02d-a-server-name-long-enough-that-few-fit-in-one-result-buffer.O=Net",
                      (i * 7) % count);
        expected.emplace_back(name);
    }
    EXPECT_EQ(ListedNames(), expected);
    ASSERT_NE(serverList, nullptr);
    // serverList must be the tail: no entry follows it, and it holds the last name expected.
    EXPECT_EQ(serverList->next, nullptr);
    EXPECT_EQ(std::string(serverList->name), expected.back());
    EXPECT_EQ(Screen(), "");
}

TEST_F(ServerList, TreeWithoutServersGivesAnEmptyList) {
    Start(ServersSnapshot(0), kServerSchema);
    // The tree still holds a person, so the empty list also shows that other classes are filtered
    // out. Finding nothing counts as success.
    EXPECT_EQ(BuildServerList(context_), 0);
    EXPECT_EQ(firstServer, nullptr);
    EXPECT_EQ(Screen(), "");
}

TEST_F(ServerList, SearchFailingAfterAPortionKeepsTheEntriesAdded) {
    Start(ServersSnapshot(60, "faults:\n  - {op: DSSearch, call: 2, code: -625}\n"), kServerSchema);
    // The first DSSearch call succeeds and its names stay listed; the second fails. The list
    // therefore holds some names but fewer than 60, and the caller gets the error.
    EXPECT_EQ(BuildServerList(context_), ERR_TRANSPORT_FAILURE);
    EXPECT_FALSE(ListedNames().empty());
    EXPECT_LT(ListedNames().size(), 60u);
    EXPECT_EQ(Screen(), "\nDSERR: Transport failure.");
}

TEST_F(ServerList, FailedSyntaxLookupHasAMessageOfItsOwn) {
    Start(ServersSnapshot(2, "faults:\n  - {op: DSReadAttrDef, attribute: Object Class, "
                             "code: -625}\n"),
          kServerSchema);
    EXPECT_EQ(BuildServerList(context_), ERR_TRANSPORT_FAILURE);
    EXPECT_EQ(firstServer, nullptr);
    // The failure is reported twice, first by GetSyntaxID and then by BuildServerList, each time
    // with a DSERR line.
    EXPECT_EQ(Screen(), "\nGetSyntaxID: Error in DSReadAttrDef. (-625)\nDSERR: Transport "
                        "failure.\nBuildServerList: Error returned from GetSyntaxID. (-625)"
                        "\nDSERR: Transport failure.");
}

TEST_F(ServerList, FailuresBeforeTheSearchEndTheStep) {
    // Each fault strikes while the search filter is being set up, the second at the third token.
    // No search result has come in yet, so the list must stay empty.
    const char* faults[] = {
        "  - {op: DSAllocFilter, code: -301}\n",
        "  - {op: DSAddFilterToken, call: 3, code: -332}\n",
        "  - {op: DSPutFilter, code: -304}\n",
    };
    for (const char* fault : faults) {
        Start(ServersSnapshot(2, std::string("faults:\n") + fault), kServerSchema);
        EXPECT_NE(BuildServerList(context_), 0) << fault;
        EXPECT_EQ(firstServer, nullptr) << fault;
    }
}

TEST_F(ServerList, NameThatDoesNotFitAnEntryIsLeftOutWithAMessage) {
    // "CN=" + 247 characters + ".O=Net" is a full name of 256 characters.
    std::string longName = "CN=" + std::string(247, 'L');
    std::string text = "objects:\n  - name: O=Net\n    class: [Organization, Top]\n"
                       "    attributes: {O: Net}\n    children:\n"
                       "      - {name: CN=Short, class: [File Server, Top], attributes: {CN: S}}\n"
                       "      - {name: " +
                       longName + ", class: [File Server, Top], attributes: {CN: L}}\n";
    Start(text, kServerSchema);
    // Leaving a name out is not a failure: the result is 0, the short server stays listed and the
    // screen tells of the other with code -353.
    EXPECT_EQ(BuildServerList(context_), 0);
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"CN=Short.O=Net"}));
    EXPECT_EQ(Screen(), "\nBuildServerList: Server name too long, left out: " + longName +
                            ".O=Net (-353)\nDSERR: DN too long.");
}

} // namespace
} // namespace treescan::testing
