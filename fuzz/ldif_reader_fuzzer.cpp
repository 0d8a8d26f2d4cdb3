// libFuzzer target: the LDIF reader: index an export and read every entry
// (fuzz/entries/fuzz_entries.h).
#include "fuzz/entries/fuzz_entries.h"
#include "fuzz/entries/fuzz_main.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return treescan::fuzz::EndOnBrokenPromise(
        treescan::fuzz::FuzzLdifReader(treescan::fuzz::AsText(data, size)));
}
