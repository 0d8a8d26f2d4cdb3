// libFuzzer target: the mapping of subschema texts from an LDAP server
// (fuzz/entries/fuzz_entries.h).
#include "fuzz/entries/fuzz_entries.h"
#include "fuzz/entries/fuzz_main.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return treescan::fuzz::EndOnBrokenPromise(
        treescan::fuzz::FuzzLdapSchema(treescan::fuzz::AsText(data, size)));
}
