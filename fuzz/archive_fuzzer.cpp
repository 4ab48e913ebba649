// The input as an archive file: one pass over it, inflating every issue and
// module it holds, within small bounds.
#include <cstdlib>

#include "fuzz/entries/fuzz_entries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_entries::scratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz_entries::Outcome outcome = fuzz_entries::runArchive(
        {data, size}, fuzz_entries::scratchFolder(), fuzz_entries::Want::Checks);
    if (!outcome.passed) std::abort();
    return 0;
}
