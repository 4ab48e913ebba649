// The text commands' layout of an article made of the input's bytes.
#include <cstdlib>

#include "fuzz/entries/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz_entries::Outcome outcome =
        fuzz_entries::runArticleText({data, size}, fuzz_entries::Want::Checks);
    if (!outcome.passed) std::abort();
    return 0;
}
