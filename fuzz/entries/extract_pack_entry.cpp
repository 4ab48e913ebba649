#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>

#include "fuzz/entries/fuzz_entries.h"
#include "magazine/archive.h"
#include "tools/commands/command.h"
#include "tools/issue/slot_layout.h"

namespace fuzz_entries {

namespace fs = std::filesystem;

bool runExtractPack(std::span<const uint8_t> input, const fs::path& workDir) {
    const fs::path issue = workDir / "zp_fuzz.exe";
    const fs::path folder = workDir / "extracted";
    const fs::path packed = workDir / "zp_packed.exe";
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::remove(packed, ignored);
    {
        std::ofstream out(issue, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(input.data()),
                  static_cast<std::streamsize>(input.size()));
    }

    std::ostringstream out, err;
    if (runZptool({"extract", issue.string(), "-o", folder.string()}, out, err) != 0) return true;
    // The same judgement that extract reports: only an issue whose slots lie in
    // order must come back byte for byte.
    const Archive archive(std::make_unique<Ripper>(input));
    if (!SlotLayout::of(archive).inOrder) return true;

    // Most fuzzed issues are ones the checks refuse; the round trip is what is tested.
    if (runZptool({"pack", folder.string(), "-o", packed.string(), "--force"}, out, err) != 0) {
        return false;
    }
    std::ifstream in(packed, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    return std::equal(bytes.begin(), bytes.end(), input.begin(), input.end());
}

}  // namespace fuzz_entries
