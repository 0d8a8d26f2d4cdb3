// Client initialisation from DS_DIRECTORY, the locale conventions and the Unicode tables.
#include "client/ops/served_model.h"
#include "client/ops/server_ops_network.h"
#include "support/tool_run.h"

#include "client/snapshot/snapshot_loader.h"
#include "platform/client_sdk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include <sys/stat.h>

using namespace treescan::client;
using namespace treescan::testing;

namespace {

// Sets DS_DIRECTORY for one test and puts back what was there before.
class SnapshotEnvironment : public ::testing::Test {
  protected:
    // The value is copied into a string because the pointer from getenv may stop being valid once
    // setenv changes the variable.
    void SetUp() override {
        if (const char* value = std::getenv("DS_DIRECTORY"))
            saved_ = value;
    }
    void TearDown() override {
        if (saved_)
            setenv("DS_DIRECTORY", saved_->c_str(), 1);
        else
            unsetenv("DS_DIRECTORY");
    }

    // Writes a snapshot file and names it in DS_DIRECTORY.
    std::string UseSnapshotFile(const std::string& text) {
        std::string path = MakeTempDir() + "/network.yaml";
        // The stream is a temporary, destroyed at the end of this statement. The file is therefore
        // flushed and closed before NetCallsInit can open it.
        std::ofstream(path, std::ios::binary) << text;
        setenv("DS_DIRECTORY", path.c_str(), 1);
        return path;
    }

  private:
    // Empty optional means the variable was not set, which differs from being set to an empty
    // string. TearDown needs the difference to choose between unsetenv and setenv.
    std::optional<std::string> saved_;
};

using NetCallsInitTest = SnapshotEnvironment;

TEST_F(NetCallsInitTest, LoadsTheSnapshotNamedByDsDirectory) {
    UseSnapshotFile(NetworkSnapshot());
    ASSERT_EQ(NetCallsInit(nullptr, nullptr), 0);
    EXPECT_TRUE(State().started);
    // The guest object tells the two data sets apart: it is in the network snapshot and, as the
    // next test checks, not in the built-in sample.
    EXPECT_NE(ServedModel().Resolve("CN=Guest.O=Gamma"), NO_OBJECT);
    NetConnHandle conn = 0;
    EXPECT_EQ(NetGetConnectionIDFromAddress(kIp, kFs1Address.size(), kFs1Address.data(), &conn), 0);
    EXPECT_EQ(conn, 1u); // the snapshot's servers came with it: FS1 is connected
}

TEST_F(NetCallsInitTest, UnsetOrEmptyLoadsTheBuiltInSample) {
    // The sample is loaded directly to learn its object count and tree name, so the test needs no
    // fixed numbers and keeps working when the sample changes.
    ASSERT_EQ(StartClient(kSampleSnapshot, "sample"), 0);
    const size_t sampleObjects = ServedModel().objects.size();
    const std::string sampleTree = ServedModel().tree;
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty" : "unset");
        StartOrFail(NetworkSnapshot()); // something else loaded before
        if (empty)
            setenv("DS_DIRECTORY", "", 1);
        else
            unsetenv("DS_DIRECTORY");
        ::testing::internal::CaptureStderr();
        // The code is kept and judged after the capture has ended. An ASSERT that left the test
        // earlier would leave standard error redirected for the tests that follow.
        DSCCODE ccode = NetCallsInit(nullptr, nullptr);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        ASSERT_EQ(ccode, 0);
        EXPECT_TRUE(State().started);
        EXPECT_EQ(ServedModel().objects.size(), sampleObjects);
        EXPECT_EQ(ServedModel().tree, sampleTree);
        // The network snapshot loaded at the top of the pass must be gone completely, not merged
        // with the sample.
        EXPECT_EQ(ServedModel().Resolve("CN=Guest.O=Gamma"), NO_OBJECT);
    }
}

// A FIFO is refused at once: opening it to read would wait for a writer for ever.
TEST_F(NetCallsInitTest, UnreadableFileIsOneLineOnStandardErrorAndAFailure) {
    std::string dir = MakeTempDir();
    const std::string fifo = dir + "/network.yaml";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string reason;
    };
    // Three ways to fail: a path that was never created, the directory itself, and the FIFO. The
    // first two reasons are the system's own error texts; the third is the program's.
    for (const Case& c : {Case{dir + "/missing.yaml", "No such file or directory"},
                          Case{dir, "Is a directory"}, Case{fifo, "not a regular file"}}) {
        SCOPED_TRACE(c.path);
        // A client is running before the call, so the checks below show that a failed
        // initialisation also stops the earlier client and does not leave it serving old data.
        StartOrFail(NetworkSnapshot());
        setenv("DS_DIRECTORY", c.path.c_str(), 1);
        ::testing::internal::CaptureStderr();
        DSCCODE ccode = NetCallsInit(nullptr, nullptr);
        // Compared whole, so a second line would fail the test. The position is 1:1 although
        // nothing could be read, which keeps the path:line:column form of the loader's messages.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  c.path + ":1:1: cannot read the snapshot: " + c.reason + "\n");
        EXPECT_NE(ccode, 0);
        EXPECT_FALSE(State().started);
        // What a caller would meet after ignoring the failure: no context can be created.
        EXPECT_EQ(DSCreateContext(), static_cast<DSContextHandle>(ERR_CONTEXT_CREATION));
    }
}

// A value that is neither a URL nor a file of either kind says so in its one line.
TEST_F(NetCallsInitTest, WhatIsNeitherAUrlNorAFileOfEitherKindSaysSo) {
    // Holds the path of a readable file. Its text has neither snapshot keys nor dn: lines, so it
    // gets past the opening step and fails on its content.
    const std::string notes = UseSnapshotFile("Some notes about the network\nand no keys\n");
    struct Case {
        std::string value;
        std::string line;
    };
    // The first value has one slash after the scheme where a URL needs two, and the second has a
    // scheme that is not accepted. Both are then treated as file names that do not exist, so the
    // message covers both readings. The third does exist, so its message begins with the file
    // position.
    for (const Case& c :
         {Case{"ldap:/host/dc=example,dc=com",
               "DS_DIRECTORY \"ldap:/host/dc=example,dc=com\": not a URL this program reads "
               "(ldap://host[:port]/base, ldaps://..., ldapi://socket/base) and no such file"},
          Case{"http://host/", "DS_DIRECTORY \"http://host/\": not a URL this program reads "
                               "(ldap://host[:port]/base, ldaps://..., ldapi://socket/base) and no "
                               "such file"},
          Case{notes, notes + ":1:1: neither a directory snapshot (YAML) nor an LDIF export "
                              "(dn: lines)"}}) {
        SCOPED_TRACE(c.value);
        setenv("DS_DIRECTORY", c.value.c_str(), 1);
        ::testing::internal::CaptureStderr();
        EXPECT_NE(NetCallsInit(nullptr, nullptr), 0);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line + "\n");
        EXPECT_FALSE(State().started);
    }
}

// An LDIF export is known by its content whatever its name ends in.
TEST_F(NetCallsInitTest, AnLdifExportIsKnownByItsContent) {
    // UseSnapshotFile names the file network.yaml, so the ending points to the wrong kind. A
    // comment and a version line come before the first dn: line, and these must not hide what the
    // file is.
    UseSnapshotFile("# an export\nversion: 1\n\ndn: dc=example,dc=com\nobjectClass: domain\n"
                    "dc: example\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(NetCallsInit(nullptr, nullptr), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ObjectId object = kNoObject;
    // The comma between the parts of the LDIF name becomes a dot in the name the client resolves.
    EXPECT_EQ(Served().Resolve("dc=example.dc=com", object), 0);
    EXPECT_NE(object, kNoObject);
}

TEST_F(NetCallsInitTest, BadSnapshotFailsWithTheLoadersLine) {
    // The list is opened and never closed, so this is a YAML syntax error and not a problem with
    // the objects described.
    std::string path = UseSnapshotFile("objects: [\n");
    ::testing::internal::CaptureStderr();
    DSCCODE ccode = NetCallsInit(nullptr, nullptr);
    std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(ccode, 0);
    EXPECT_FALSE(State().started);
    EXPECT_THAT(errors, ::testing::StartsWith(path + ":"));
    // The first newline being the last character means exactly one line. Empty text would pass
    // this check as well, since find gives npos and 0 - 1 wraps to the same value; the StartsWith
    // check above rules that out.
    EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
}

TEST_F(NetCallsInitTest, ReservedArgumentsMustBeNull) {
    int reserved = 0;
    // Each argument is tried alone with the other null, so both have to be checked.
    EXPECT_EQ(NetCallsInit(&reserved, nullptr), INVALID_PARAMETER);
    EXPECT_EQ(NetCallsInit(nullptr, &reserved), INVALID_PARAMETER);
}

TEST_F(NetCallsInitTest, CallingAgainRestartsTheClient) {
    UseSnapshotFile(NetworkSnapshot());
    ASSERT_EQ(NetCallsInit(nullptr, nullptr), 0);
    // The context and the connection to FS2 are state that belongs to the first start. Both must
    // be gone after the second.
    DSContextHandle context = DSCreateContext();
    NetConnHandle made = 0;
    ASSERT_EQ(DSGetConnectionSlot(NET_CONNECTION_TYPE_NEW, kIpx, kFs2Address.size(),
                                  kFs2Address.data(), &made),
              0);

    // The same network again, but FS1 now answers at another address.
    UseSnapshotFile(ReplaceOnce(NetworkSnapshot(), "0A 00 00 01", "0A 00 00 09"));
    // DS_DIRECTORY is read again on each call, so this loads the changed file and not the one from
    // the first start.
    ASSERT_EQ(NetCallsInit(nullptr, nullptr), 0);

    uint32_t flags = 0;
    EXPECT_EQ(DSGetContext(context, DCK_FLAGS, &flags), ERR_BAD_CONTEXT);
    NetConnHandle conn = 0;
    EXPECT_EQ(NetGetConnectionIDFromAddress(kIpx, kFs2Address.size(), kFs2Address.data(), &conn),
              INVALID_CONNECTION);
    // FS1's old address is not found any more: the server records come from the new snapshot too.
    EXPECT_EQ(NetGetConnectionIDFromAddress(kIp, kFs1Address.size(), kFs1Address.data(), &conn),
              INVALID_CONNECTION);
    const uint8_t moved_address[] = {0x0A, 0x00, 0x00, 0x09};
    ASSERT_EQ(NetGetConnectionIDFromAddress(kIp, 4, moved_address, &conn), 0);
    // Handles are counted from the start again, so FS1 has 1 as it did after the first call.
    EXPECT_EQ(conn, 1);
}

TEST_F(NetCallsInitTest, FaultOfTheLoadedSnapshotFailsTheCall) {
    // The fault is part of the file being loaded, so it can take effect only once that file has
    // been read. The load itself would succeed; the fault's code is what the call returns.
    UseSnapshotFile(NetworkWithFaults("  - {op: NetCallsInit, code: -319}\n"));
    EXPECT_EQ(NetCallsInit(nullptr, nullptr), -319);
}

TEST(Locale, SetlocaleNamesTheOneLocale) {
    // As with the standard setlocale, an empty name asks for the default locale and a null one
    // queries the current locale. Both give "C" here, and any other name, such as "de_DE", gives
    // null.
    ASSERT_NE(NetLsetlocale(LC_ALL_CATEGORIES, ""), nullptr);
    EXPECT_STREQ(NetLsetlocale(LC_ALL_CATEGORIES, ""), "C");
    EXPECT_STREQ(NetLsetlocale(LC_ALL_CATEGORIES, "C"), "C");
    EXPECT_STREQ(NetLsetlocale(LC_ALL_CATEGORIES, nullptr), "C");
    EXPECT_EQ(NetLsetlocale(LC_ALL_CATEGORIES, "de_DE"), nullptr);
}

TEST(Locale, LocaleconvFillsTheRecord) {
    Llconv conventions;
    // Filled with 0x5A so that fields the call leaves alone are noticed. That is how the zero in
    // the reserved bytes shows they are written as well.
    std::memset(&conventions, 0x5A, sizeof conventions);
    // The result is the caller's own record, so a null result can stand for failure, as it does
    // for a null argument.
    ASSERT_EQ(NetLlocaleconv(&conventions), &conventions);
    EXPECT_EQ(conventions.country_id, 1);
    EXPECT_EQ(conventions.code_page, 437);
    EXPECT_STREQ(conventions.decimal_point, ".");
    EXPECT_STREQ(conventions.thousands_sep, ",");
    EXPECT_STREQ(conventions.currency_symbol, "$");
    EXPECT_STREQ(conventions.date_separator, "/");
    EXPECT_STREQ(conventions.time_separator, ":");
    EXPECT_EQ(conventions.reserved[49], 0);
    EXPECT_EQ(NetLlocaleconv(nullptr), nullptr);
}

TEST(Locale, FaultsGiveNoResultAndLeaveTheRecord) {
    StartOrFail(NetworkWithFaults("  - {op: NetLsetlocale, code: -1}\n"
                                  "  - {op: NetLlocaleconv, code: -1}\n"));
    EXPECT_EQ(NetLsetlocale(LC_ALL_CATEGORIES, ""), nullptr);
    Llconv conventions{};
    // Marks the record: when the fault applies, the call must return null before writing anything.
    conventions.country_id = 7;
    EXPECT_EQ(NetLlocaleconv(&conventions), nullptr);
    EXPECT_EQ(conventions.country_id, 7);
}

TEST(UnicodeTables, LoadOnceForTheLocalesCountryAndCodePage) {
    StartOrFail(NetworkSnapshot());
    // Country 1 and code page 437 are the pair that NetLlocaleconv reports. This call has the
    // wrong code page and the next the wrong country, so both parts have to match.
    EXPECT_EQ(NetInitUnicodeTables(1, 850), ERR_UNICODE_FILE_NOT_FOUND);
    EXPECT_EQ(NetInitUnicodeTables(49, 437), ERR_UNICODE_FILE_NOT_FOUND);
    // Succeeds after two failed attempts, so a failure does not count as loaded. A second load is
    // then refused until the tables are freed.
    EXPECT_EQ(NetInitUnicodeTables(1, 437), 0);
    EXPECT_EQ(NetInitUnicodeTables(1, 437), ERR_UNICODE_ALREADY_LOADED);
    EXPECT_EQ(NetFreeUnicodeTables(), 0);
    EXPECT_EQ(NetInitUnicodeTables(1, 437), 0);
    // Leaves no tables loaded, so that a later test does not meet ERR_UNICODE_ALREADY_LOADED.
    EXPECT_EQ(NetFreeUnicodeTables(), 0);
}

} // namespace
