// zptool pack over a folder built from the input: a manifest, pictures, fonts
// and texts as the input names them.
#include <cstdlib>

#include "fuzz/entries/fuzz_entries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_entries::scratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz_entries::Outcome outcome = fuzz_entries::runPack(
        {data, size}, fuzz_entries::scratchFolder(), fuzz_entries::Want::Checks);
    if (!outcome.passed) std::abort();
    return 0;
}
