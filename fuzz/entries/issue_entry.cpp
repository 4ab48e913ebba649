#include <algorithm>
#include <array>
#include <memory>
#include <system_error>

#include "app/navigation.h"
#include "fuzz/entries/fuzz_entries.h"
#include "magazine/magazine.h"

namespace fuzz_entries {

namespace {

constexpr int kKeys[] = {kVkLeft, kVkRight, kVkUp, kVkDown, kVkReturn, kVkEscape, kVkS};
constexpr int kKeyCount = sizeof kKeys / sizeof kKeys[0];

// Articles are saved into the current directory: keep them in `dir` meanwhile.
class WorkingDirectory {
  public:
    explicit WorkingDirectory(const std::filesystem::path& dir)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~WorkingDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

  private:
    std::filesystem::path previous_;
};

}  // namespace

void runIssue(std::span<const uint8_t> input, const std::filesystem::path& saveDir) {
    const size_t keyCount = input.empty() ? 0 : std::min<size_t>(input[0], input.size() - 1);
    const std::span<const uint8_t> keys = input.subspan(input.empty() ? 0 : 1, keyCount);
    const std::span<const uint8_t> image = input.subspan(input.empty() ? 0 : 1 + keyCount);

    auto magazine =
        std::make_unique<Magazine>(std::make_unique<Archive>(std::make_unique<Ripper>(image)));
    // The screens that need no open item, whatever the keys reach.
    magazine->drawContentsScreen();
    magazine->drawPictureScreen();

    const WorkingDirectory inSaveDir(saveDir);
    std::array<uint8_t, 256> keyDown{};
    int32_t quit = 0;
    for (const uint8_t key : keys) {
        if (quit) break;
        // A key byte names one key, or with its top bit two at once.
        keyDown[kKeys[(key & 0x7F) % kKeyCount]] = 1;
        if (key & 0x80) keyDown[kKeys[(key >> 3) % kKeyCount]] = 1;
        readerPass(*magazine, keyDown, quit);
    }
    drawScreen(*magazine);
}

}  // namespace fuzz_entries
