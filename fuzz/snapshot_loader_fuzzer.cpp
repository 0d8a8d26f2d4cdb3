// libFuzzer target: the snapshot loader: any text as a snapshot (fuzz/entries/fuzz_entries.h).
#include "fuzz/entries/fuzz_entries.h"
#include "fuzz/entries/fuzz_main.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return treescan::fuzz::EndOnBrokenPromise(
        treescan::fuzz::FuzzSnapshotLoader(treescan::fuzz::AsText(data, size)));
}
