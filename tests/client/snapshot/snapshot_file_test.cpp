// A snapshot read from its file a range at a time, on one thread and in pieces, loads as the same
// text held in memory does, and fails with the same error at the same place, also where that
// lies past the reader's first buffers or across the pieces' cuts.
#include "client/snapshot/snapshot_loader.h"

#include "support/named_case.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace treescan::client {
namespace {

using treescan::testing::CaseName;
using treescan::testing::NamedCase;

constexpr int kUsers = 30000; // about 2.7 MB: past the line reader's first buffer twice
constexpr int kChanged = 20000;

// The line (from 1) of user i's "attributes" line.
int AttributesLine(int user) {
    return 8 + 3 * user;
}

// kUsers users of three lines each under one unit; user kChanged's attributes as given.
std::string Users(const std::string& changedAttributes) {
    std::string text =
        "tree: BIG\nobjects:\n  - name: O=Big\n    class: [Organization]\n    children:\n";
    for (int i = 0; i < kUsers; ++i) {
        const std::string number = std::to_string(i);
        text += "      - name: CN=User" + number + "\n        class: [User]\n";
        text +=
            i == kChanged ? changedAttributes : "        attributes: {Surname: S" + number + "}\n";
    }
    return text;
}

struct FileCase : NamedCase {
    std::string attributes; // of user kChanged
    std::string error;      // the start of the error line; empty: the snapshot loads
};

const FileCase kFileCases[] = {
    {{"loads"}, "        attributes: {Surname: S}\n", ""},
    {{"error_of_the_loader_in_a_piece"},
     "        attributes: {Surname: S, Surname: T}\n",
     "big.yaml:" + std::to_string(AttributesLine(kChanged)) + ":"},
    {{"syntax_error_across_the_cuts"}, "        attributes: {Surname: [S\n", "big.yaml:"},
    {{"invalid_utf8_far_in"},
     "        attributes: {Surname: S\xff}\n",
     "big.yaml:" + std::to_string(AttributesLine(kChanged)) + ":32: YAML syntax error: "},
    {{"line_longer_than_the_reader_buffer"},
     "        attributes: {Surname: " + std::string(size_t{3} << 20, 's') + "}\n",
     ""},
    {{"line_too_long_far_in"},
     "        attributes: {Surname: " + std::string(size_t{16} << 20, 's') + "}\n",
     "big.yaml:" + std::to_string(AttributesLine(kChanged)) +
         ":1: the line is longer than 16 MiB, the most a snapshot line may hold"},
};

struct Loaded {
    bool ok = false;
    std::string error;
    std::vector<std::string> names;
};

Loaded Load(const SnapshotText& text, const YamlThreads& threads) {
    Loaded loaded;
    SnapshotModel model;
    loaded.ok = LoadSnapshot(text, "big.yaml", model, loaded.error, threads);
    for (const Object& object : model.objects)
        loaded.names.emplace_back(object.fullName);
    return loaded;
}

class SnapshotFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(SnapshotFile, LoadsAsTheTextInMemory) {
    const std::string text = Users(GetParam().attributes);
    const std::filesystem::path dir = treescan::testing::MakeTempDir();
    const std::string path = dir / "big.yaml";
    std::ofstream(path, std::ios::binary) << text;
    std::string reason;
    std::optional<RegularFile> file = RegularFile::Open(path, reason);
    ASSERT_TRUE(file) << reason;

    const Loaded inMemory = Load(SnapshotText(text), YamlThreads{});
    if (GetParam().error.empty()) {
        EXPECT_TRUE(inMemory.ok) << inMemory.error;
        EXPECT_EQ(inMemory.names.size(), size_t{kUsers} + 2);
    } else {
        EXPECT_FALSE(inMemory.ok);
        EXPECT_EQ(inMemory.error.substr(0, GetParam().error.size()), GetParam().error)
            << inMemory.error;
    }
    for (const YamlThreads& threads : {YamlThreads{}, YamlThreads{0, 4096, 3}}) {
        const Loaded fromFile = Load(SnapshotText(*file), threads);
        EXPECT_EQ(fromFile.ok, inMemory.ok) << threads.workers << " workers";
        EXPECT_EQ(fromFile.error, inMemory.error) << threads.workers << " workers";
        EXPECT_EQ(fromFile.names, inMemory.names) << threads.workers << " workers";
    }
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Texts, SnapshotFile, ::testing::ValuesIn(kFileCases), CaseName());

} // namespace
} // namespace treescan::client
