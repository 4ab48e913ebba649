/*
 * Keeps one temporary folder for the whole process, made by the first call to scratchFolder and
 * removed with its contents at normal exit, and writes input files for the entries. An empty
 * g_folder means that it is not made yet.
 */
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include "fuzz/entries/fuzz_entries.h"

namespace fuzz_entries {

namespace {

std::filesystem::path g_folder;

void removeFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
}

}  // namespace

const std::filesystem::path& scratchFolder() {
    if (g_folder.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "zp-fuzz-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's, so it needs this writable string.
        if (!mkdtemp(pattern.data())) std::abort();
        g_folder = pattern;
        std::atexit(removeFolder);
    }
    return g_folder;
}

void writeScratchFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fuzz_entries
