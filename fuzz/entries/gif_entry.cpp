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
    // Kept from one input to the next, as the reader's own buffers are kept
    // from one picture to the next: a fresh block cost more in page faults.
    static const auto picture = std::make_unique<uint8_t[]>(kPictureBytes);
    static const auto palette = std::make_unique<uint8_t[]>(kPaletteBytes);
    LoadGif(data.get(), static_cast<int32_t>(input.size()), picture.get(), palette.get());
}

}  // namespace fuzz_entries
