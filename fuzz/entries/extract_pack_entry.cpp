#include <algorithm>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/entries/fnv1a.h"
#include "fuzz/entries/fuzz_entries.h"
#include "magazine/archive.h"
#include "tools/commands/command.h"
#include "tools/issue/slot_layout.h"
#include "tools/support/file_io.h"

namespace fuzz_entries {

namespace fs = std::filesystem;

namespace {

// A file's bytes; none when it cannot be read.
Bytes bytesOf(const fs::path& file) {
    Result<Bytes> bytes = readFile(file);
    return bytes ? std::move(*bytes) : Bytes{};
}

// Every file under `folder` by its path there, in name order, with its bytes.
std::string folderHash(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    Fnv1a hash;
    for (const fs::path& file : files) {
        hash.add(file.lexically_relative(folder).generic_string());
        const Bytes bytes = bytesOf(file);
        hash.add(static_cast<uint64_t>(bytes.size()));
        hash.add(bytes);
    }
    return hash.hex();
}

}  // namespace

Outcome runExtractPack(std::span<const uint8_t> input, const fs::path& workDir, Want want) {
    const fs::path issue = workDir / "zp_fuzz.exe";
    const fs::path folder = workDir / "extracted";
    const fs::path packed = workDir / "zp_packed.exe";
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::remove(packed, ignored);
    writeScratchFile(issue, input);

    std::ostringstream out, err;
    const int extracted = runZptool({"extract", issue.string(), "-o", folder.string()}, out, err);
    if (extracted != 0) return {.line = "refused exit=" + std::to_string(extracted)};
    const auto told = [&](bool passed, const std::string& what) -> Outcome {
        if (want == Want::Checks) return {.passed = passed, .line = {}};
        return {.passed = passed, .line = what + " folder=" + folderHash(folder)};
    };
    // The same judgement that extract reports: only an issue whose slots lie in
    // order must come back byte for byte.
    const Archive archive(std::make_unique<Ripper>(input));
    if (!SlotLayout::of(archive).inOrder) return told(true, "out-of-order");

    // Most fuzzed issues are ones the checks refuse; the round trip is what is tested.
    const int repacked =
        runZptool({"pack", folder.string(), "-o", packed.string(), "--force"}, out, err);
    if (repacked != 0) return told(false, "pack-refused exit=" + std::to_string(repacked));
    const Bytes bytes = bytesOf(packed);
    const bool same = std::equal(bytes.begin(), bytes.end(), input.begin(), input.end());
    return told(same, same ? "round-trip" : "round-trip-differs");
}

}  // namespace fuzz_entries
