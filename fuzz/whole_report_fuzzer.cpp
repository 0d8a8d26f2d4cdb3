// libFuzzer target: a whole report over a loaded snapshot, options and starting object from the
// input (fuzz/entries/fuzz_entries.h).
#include "fuzz/entries/fuzz_entries.h"
#include "fuzz/entries/fuzz_main.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return treescan::fuzz::EndOnBrokenPromise(
        treescan::fuzz::FuzzWholeReport(treescan::fuzz::AsText(data, size)));
}
