// A 389 Directory Server's export, reported with the schema of that server's own files: 389's
// system schema files and the instance's stock 99user.ldif (a bare "dn: cn=schema") in
// DS_SCHEMA give every class and type the export uses, so the report holds every entry.
#include "support/ldap/ds389_server.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>

namespace treescan::testing {
namespace {

namespace fs = std::filesystem;

TEST(Ds389Export, ReportsEveryEntryWithTheServersSchemaFiles) {
    if (std::optional<std::string> why = Ds389Server::Unavailable())
        GTEST_SKIP() << why->c_str();
    Ds389Server server;
    const fs::path dir = server.Directory();
    const fs::path exported = dir / "export.ldif";
    const std::string dump = "ldapsearch -x -LLL -o ldif-wrap=no -H " + server.Uri() + " -D '" +
                             server.RootDn() + "' -y " + server.PasswordFile().string() +
                             " -b dc=example,dc=com '*' modifyTimestamp >" + exported.string();
    ASSERT_EQ(std::system(dump.c_str()), 0);
    std::string schema;
    for (const auto& file : fs::directory_iterator("/usr/share/dirsrv/schema"))
        schema += file.path().string() + ":";
    schema += (server.SchemaDirectory() / "99user.ldif").string();
    const fs::path report = dir / "report.txt";
    const std::string run = "printf '5" + report.string() + "\\nC' | DS_SCHEMA=" + schema +
                            " DS_DIRECTORY=" + exported.string() + " " TREESCAN_BINARY " >" +
                            (dir / "run.out").string() + " 2>&1";
    const int status = std::system(run.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << ReadFile((dir / "run.out").string());
    const size_t entries = Occurrences(ReadFile(exported.string()), "\ndn: ") + 1;
    const std::string text = ReadFile(report.string());
    // Exit code 3 only for values cut to fit (the 5 KB description, the photo) and the audit
    // status, which an export lacks: nothing else may be left out.
    if (WEXITSTATUS(status) == 3) {
        ASSERT_NE(text.find("Incomplete report"), std::string::npos) << text;
        for (const std::string& line : OmissionLines(text))
            EXPECT_TRUE(line.empty() || line.find(" cut: ") != std::string::npos ||
                        line.find(": audit status not read: ") != std::string::npos)
                << line;
    } else {
        ASSERT_EQ(WEXITSTATUS(status), 0) << ReadFile((dir / "run.out").string());
    }
    const size_t total = text.find("Total objects");
    ASSERT_NE(total, std::string::npos) << text;
    // Every entry of the export and [Root].
    EXPECT_EQ(std::stoul(text.substr(total + 13)), entries + 1);
}

} // namespace
} // namespace treescan::testing
