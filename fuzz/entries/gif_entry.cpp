#include <algorithm>
#include <memory>

#include "fuzz/entries/fuzz_entries.h"
#include "magazine/archive.h"
#include "screens/gif_loader.h"

namespace fuzz_entries {

void runGif(std::span<const uint8_t> input) {
    // Exact-size copy, so that a read one byte past the slot is caught.
    auto data = std::make_unique<uint8_t[]>(input.empty() ? 1 : input.size());
    std::copy(input.begin(), input.end(), data.get());
    auto picture = std::make_unique<uint8_t[]>(kPictureBytes);
    auto palette = std::make_unique<uint8_t[]>(kPaletteBytes);
    LoadGif(data.get(), static_cast<int32_t>(input.size()), picture.get(), palette.get());
}

}  // namespace fuzz_entries
