// Index rate of the LDIF reader and the read rate of entries, on a generated export of the
// shape the snapshot benchmark uses: o=bench, ten units of ten units each, users below.
// Run by hand: build with -DTREESCAN_BENCH=ON -DCMAKE_BUILD_TYPE=Release, run treescan_bench.
#include "client/ldif/ldif_reader.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using treescan::client::ldif::LdifReader;

constexpr int kUnits = 10;

void AppendUser(std::string& text, const std::string& parent, int number) {
    char user[1024];
    std::snprintf(user, sizeof user,
                  "dn: cn=User%06d,%s\n"
                  "objectClass: inetOrgPerson\nobjectClass: organizationalPerson\n"
                  "objectClass: person\nobjectClass: top\n"
                  "cn: User%06d\nsn: Surname%06d\ngivenName: Given\n"
                  "title: Engineer\ntitle: Member of staff\n"
                  "telephoneNumber: 555 %04d\ntelephoneNumber: 555 9%03d\n"
                  "mail: user%06d@bench.example\n"
                  "modifyTimestamp: 19950301081500Z\n"
                  "seeAlso: cn=Admin,o=bench\n\n",
                  number, parent.c_str(), number, number, number % 10000, number % 1000, number);
    text += user;
}

// An export of `entries` entries, children after their parents as slapcat writes them.
std::string Generate(int entries) {
    std::string text = "dn: o=bench\nobjectClass: organization\no: bench\n\n"
                       "dn: cn=Admin,o=bench\nobjectClass: person\ncn: Admin\nsn: Admin\n\n";
    std::vector<std::string> teams;
    for (int unit = 0; unit < kUnits; ++unit) {
        const std::string unitDn = "ou=Unit" + std::to_string(unit) + ",o=bench";
        text += "dn: " + unitDn + "\nobjectClass: organizationalUnit\nou: Unit" +
                std::to_string(unit) + "\n\n";
        for (int team = 0; team < kUnits; ++team) {
            teams.push_back("ou=Team" + std::to_string(team) + "," + unitDn);
            text += "dn: " + teams.back() + "\nobjectClass: organizationalUnit\nou: Team" +
                    std::to_string(team) + "\n\n";
        }
    }
    const int users = entries - 2 - kUnits - kUnits * kUnits;
    for (int user = 0; user < users; ++user)
        AppendUser(text, teams[static_cast<size_t>(user) % teams.size()], user);
    return text;
}

// The generated export in a temporary file, removed at exit.
const std::string& ExportPath() {
    struct Export {
        std::string path;
        Export() {
            path = (std::filesystem::temp_directory_path() /
                    ("treescan-bench-" + std::to_string(getpid()) + ".ldif"))
                       .string();
            std::ofstream(path, std::ios::binary) << Generate(100000);
        }
        ~Export() { std::filesystem::remove(path); }
    };
    static const Export file;
    return file.path;
}

void BM_IndexLdif(benchmark::State& state) {
    const std::string& path = ExportPath();
    for (auto _ : state) {
        std::string error;
        std::optional<LdifReader> reader = LdifReader::Open(path, {}, error);
        if (!reader)
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(reader);
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_IndexLdif)->Unit(benchmark::kMillisecond);

void BM_ReadEveryEntry(benchmark::State& state) {
    std::string error;
    std::optional<LdifReader> reader = LdifReader::Open(ExportPath(), {}, error);
    treescan::client::ldap::Entry entry;
    for (auto _ : state) {
        for (size_t i = 0; i < reader->Size(); ++i)
            reader->ReadEntry(i, entry, error);
        benchmark::DoNotOptimize(entry);
    }
}
BENCHMARK(BM_ReadEveryEntry)->Unit(benchmark::kMillisecond);

} // namespace
