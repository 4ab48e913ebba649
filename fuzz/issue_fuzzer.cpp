// A whole issue: the Magazine built from the bytes, every screen drawn and a
// key sequence from the input run through the navigation.
#include <cstdlib>

#include "fuzz/entries/fuzz_entries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_entries::scratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_entries::runIssue({data, size}, fuzz_entries::scratchFolder(), fuzz_entries::Want::Checks);
    return 0;
}
