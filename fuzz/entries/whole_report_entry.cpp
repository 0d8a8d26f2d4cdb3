#include "client/snapshot/snapshot_loader.h"
#include "console/memory_screen.h"
#include "fuzz/entries/fuzz_entries.h"
#include "fuzz/entries/memory_file.h"
#include "tool/app/run.h"
#include "tool/report/run_settings.h"

#include <cstdlib>

namespace treescan::fuzz {

namespace {

// The options that byte 0 switches on, by bit.
constexpr struct {
    unsigned bit;
    char key;
} kOptionBits[] = {{0x1, '2'}, {0x2, '3'}, {0x4, '4'}};

// The starting object as typed: printable ASCII only, so that no byte ends the line or acts as
// an option key (which could name files to write), and no longer than the field takes.
std::string TypedStart(std::string_view bytes) {
    std::string typed;
    for (char c : bytes) {
        if (c >= 0x20 && c < 0x7F && typed.size() < sizeof baseObject - 1)
            typed += c;
    }
    return typed;
}

bool Loads(std::string_view snapshot) {
    client::SnapshotModel model;
    std::string error;
    return client::LoadSnapshot(snapshot, "fuzz.yaml", model, error);
}

} // namespace

std::string FuzzWholeReport(std::string_view input) {
    if (input.empty())
        return "";
    const auto options = static_cast<unsigned char>(input[0]);
    std::string_view rest = input.substr(1);
    const size_t lineEnd = rest.find('\n');
    const std::string start = TypedStart(rest.substr(0, lineEnd));
    const std::string_view snapshot =
        lineEnd == rest.npos ? std::string_view() : rest.substr(lineEnd + 1);
    if (!Loads(snapshot))
        return "";

    static MemoryFile snapshotFile("snapshot.yaml");
    static MemoryFile reportFile("report.txt");
    if (!snapshotFile.Assign(snapshot))
        return "the snapshot could not be written to its memory file";
    setenv("DS_DIRECTORY", snapshotFile.Path().c_str(), 1);

    std::string keys;
    for (const auto& option : kOptionBits) {
        if (options & option.bit)
            keys += option.key;
    }
    keys += "1\n" + start + "\n5" + reportFile.Path() + "\nC";

    ResetRunSettings();
    console::MemoryScreen screen(keys);
    console::UseMemoryScreen(&screen);
    const int exitCode = TreescanRun();
    console::UseMemoryScreen(nullptr);
    const bool reportLeftOpen = fileHandle != nullptr;
    ResetRunSettings();

    if (exitCode != 0 && exitCode != 1 && exitCode != 3)
        return "the run ended with exit code " + std::to_string(exitCode);
    if (reportLeftOpen)
        return "the report file is still open after the run";
    return "";
}

} // namespace treescan::fuzz
