// A manifest.json as pack reads it, from memory: parsed, checked, and written
// back as extract writes it, which must read as the same folder.
#include <cstdlib>

#include "fuzz/entries/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzz_entries::runManifest({data, size}, fuzz_entries::Want::Checks).passed) std::abort();
    return 0;
}
