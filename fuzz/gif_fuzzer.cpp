// LoadGif over arbitrary bytes.
#include "fuzz/entries/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The outcome is dropped, so only a crash or hang shows.
    fuzz_entries::runGif({data, size}, fuzz_entries::Want::Checks);
    return 0;
}
