// The text commands' layout of an article made of the input's bytes.
#include <cstdlib>

#include "fuzz/entries/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzz_entries::runArticleText({data, size})) std::abort();
    return 0;
}
