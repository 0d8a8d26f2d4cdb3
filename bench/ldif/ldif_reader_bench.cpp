// Index rate of the LDIF reader and the read rate of entries, and the same through the LDIF
// source (schema, the check of what the schema knows, entries as the server reads them, the
// tree listed page by page), on a generated export of the shape the snapshot benchmark uses:
// o=bench, ten units of ten units each, users below.
// Run by hand: build with -DTREESCAN_BENCH=ON -DCMAKE_BUILD_TYPE=Release, run treescan_bench.
#include "client/ldif/ldif_reader.h"
#include "client/ldif/ldif_source.h"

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
    treescan::client::entries::Entry entry;
    for (auto _ : state) {
        for (size_t i = 0; i < reader->Size(); ++i)
            reader->ReadEntry(i, entry, error);
        benchmark::DoNotOptimize(entry);
    }
}
BENCHMARK(BM_ReadEveryEntry)->Unit(benchmark::kMillisecond);

using treescan::client::ldif::LdifSource;

void BM_OpenLdifSource(benchmark::State& state) {
    for (auto _ : state) {
        std::string error;
        std::unique_ptr<LdifSource> source = LdifSource::Open(ExportPath(), {}, nullptr, error);
        if (!source)
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(source);
    }
}
BENCHMARK(BM_OpenLdifSource)->Unit(benchmark::kMillisecond);

// Entries read, depth first, by listing every container below dn.
size_t ListTree(LdifSource& source, const std::string& dn) {
    std::unique_ptr<treescan::client::entries::EntryCursor> cursor;
    if (source.ListChildren(dn, cursor) != 0)
        return 0;
    size_t entries = 0;
    std::vector<treescan::client::entries::Entry> page;
    for (bool done = false; !done;) {
        if (cursor->Next(page, done) != 0)
            return entries;
        for (const treescan::client::entries::Entry& entry : page) {
            ++entries;
            if (!entry.dn.starts_with("cn=User"))
                entries += ListTree(source, entry.dn);
        }
    }
    return entries;
}

void BM_ListLdifSourceTree(benchmark::State& state) {
    std::string error;
    std::unique_ptr<LdifSource> source = LdifSource::Open(ExportPath(), {}, nullptr, error);
    for (auto _ : state)
        benchmark::DoNotOptimize(ListTree(*source, ""));
}
BENCHMARK(BM_ListLdifSourceTree)->Unit(benchmark::kMillisecond);

} // namespace
