#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/entries/fnv1a.h"
#include "fuzz/entries/fuzz_entries.h"
#include "magazine/archive.h"
#include "tools/commands/command.h"
#include "tools/support/file_io.h"

namespace fuzz_entries {

namespace fs = std::filesystem;

namespace {

// A name kept to the characters a folder's files use, so that every file the
// input makes lands in the folder; what pack then does with paths in the
// manifest is its own affair.
std::string fileName(std::span<const uint8_t> bytes) {
    std::string name;
    for (const uint8_t c : bytes) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (plain) name.push_back(static_cast<char>(c));
    }
    return name == "." || name == ".." ? std::string() : name;
}

}  // namespace

Outcome runPack(std::span<const uint8_t> input, const fs::path& workDir, Want want) {
    const fs::path folder = workDir / "folder";
    const fs::path packed = workDir / "zp_packed.exe";
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::remove(packed, ignored);
    fs::create_directories(folder, ignored);

    // The first byte: bit 0 asks for --force, bit 1 for --translit.
    const uint8_t options = input.empty() ? 0 : input[0];
    std::span<const uint8_t> in = input.empty() ? input : input.subspan(1);
    while (!in.empty()) {
        const size_t nameLength = std::min<size_t>(in[0], in.size() - 1);
        const std::string name = fileName(in.subspan(1, nameLength));
        in = in.subspan(1 + nameLength);
        size_t length = 0;
        for (int i = 0; i < 4 && !in.empty(); ++i) {
            length |= size_t{in[0]} << (8 * i);
            in = in.subspan(1);
        }
        length = std::min(length, in.size());
        if (!name.empty()) writeScratchFile(folder / name, in.first(length));
        in = in.subspan(length);
    }

    std::vector<std::string> args = {"pack", folder.string(), "-o", packed.string()};
    if (options & 1) args.push_back("--force");
    if (options & 2) args.push_back("--translit");
    std::ostringstream out, err;
    const int exit = runZptool(args, out, err);
    if (exit != 0) return {.line = "refused exit=" + std::to_string(exit)};
    // A pack that reports success has written an issue the reader can open.
    const Archive archive(packed.string());
    const bool opens = archive.ripper->fileSize > 0;
    if (want == Want::Checks) return {.passed = opens, .line = {}};

    const Result<Bytes> bytes = readFile(packed);
    Fnv1a hash;
    if (bytes) hash.add(*bytes);
    return {.passed = opens,
            .line = std::string(opens ? "packed" : "packed-unopenable") + " issue=" + hash.hex()};
}

}  // namespace fuzz_entries
