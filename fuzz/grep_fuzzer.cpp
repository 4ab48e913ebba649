// zptool grep's search: a pattern and its options over an issue's articles.
#include <cstdlib>

#include "fuzz/entries/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz_entries::Outcome outcome =
        fuzz_entries::runGrep({data, size}, fuzz_entries::Want::Checks);
    if (!outcome.passed) std::abort();
    return 0;
}
