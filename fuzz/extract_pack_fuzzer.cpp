// zptool extract then pack: an issue that extract calls packable must come
// back byte for byte.
#include <cstdlib>

#include "fuzz/entries/fuzz_entries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_entries::scratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz_entries::Outcome outcome = fuzz_entries::runExtractPack(
        {data, size}, fuzz_entries::scratchFolder(), fuzz_entries::Want::Checks);
    if (!outcome.passed) std::abort();
    return 0;
}
