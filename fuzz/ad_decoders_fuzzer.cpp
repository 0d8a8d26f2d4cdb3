// libFuzzer target: the decoders of Active Directory's values, the security descriptor's parser
// among them (fuzz/entries/fuzz_entries.h).
#include "fuzz/entries/fuzz_entries.h"
#include "fuzz/entries/fuzz_main.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return treescan::fuzz::EndOnBrokenPromise(
        treescan::fuzz::FuzzAdDecoders(treescan::fuzz::AsText(data, size)));
}
