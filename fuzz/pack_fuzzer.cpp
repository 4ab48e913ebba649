// zptool pack over a folder built from the input: a manifest, pictures, fonts
// and texts as the input names them.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "fuzz/entries/fuzz_entries.h"

namespace {

std::filesystem::path g_workDir;

void removeWorkDir() {
    std::error_code ignored;
    std::filesystem::remove_all(g_workDir, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zp-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    g_workDir = pattern;
    std::atexit(removeWorkDir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzz_entries::runPack({data, size}, g_workDir)) std::abort();
    return 0;
}
