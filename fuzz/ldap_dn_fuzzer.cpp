// libFuzzer target: the mapping between DNs and full names, both ways
// (fuzz/entries/fuzz_entries.h).
#include "fuzz/entries/fuzz_entries.h"
#include "fuzz/entries/fuzz_main.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return treescan::fuzz::EndOnBrokenPromise(
        treescan::fuzz::FuzzLdapDn(treescan::fuzz::AsText(data, size)));
}
