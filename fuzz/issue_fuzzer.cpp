// A whole issue: the Magazine built from the bytes, every screen drawn and a
// key sequence from the input run through the navigation.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "fuzz/entries/fuzz_entries.h"

namespace {

std::filesystem::path g_saveDir;

void removeSaveDir() {
    std::error_code ignored;
    std::filesystem::remove_all(g_saveDir, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zp-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    g_saveDir = pattern;
    std::atexit(removeSaveDir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_entries::runIssue({data, size}, g_saveDir);
    return 0;
}
