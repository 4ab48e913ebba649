#include <algorithm>
#include <memory>
#include <string>

#include "common/screen_size.h"
#include "fuzz/entries/fnv1a.h"
#include "fuzz/entries/fuzz_entries.h"
#include "magazine/archive.h"
#include "screens/gif_loader.h"

namespace fuzz_entries {

Outcome runGif(std::span<const uint8_t> input, Want want) {
    // Exact-size copy, so that a read one byte past the slot is caught.
    auto data = std::make_unique<uint8_t[]>(input.empty() ? 1 : input.size());
    std::copy(input.begin(), input.end(), data.get());
    // Kept from one input to the next, as the reader's own buffers are kept
    // from one picture to the next: a fresh block cost more in page faults.
    static const auto picture = std::make_unique<uint8_t[]>(kPictureBytes);
    static const auto palette = std::make_unique<uint8_t[]>(kPaletteBytes);
    // A stopped decode leaves the rest as it was: cleared, it says nothing of
    // the input before.
    if (want == Want::Outcome) {
        std::fill_n(picture.get(), kPictureBytes, uint8_t{0});
        std::fill_n(palette.get(), kPaletteBytes, uint8_t{0});
    }
    const GifDecoding decoding =
        LoadGif(data.get(), static_cast<int32_t>(input.size()), picture.get(), palette.get());
    if (want == Want::Checks) return {};

    Fnv1a hash;
    hash.add(std::span<const uint8_t>(picture.get(), kPictureBytes));
    hash.add(std::span<const uint8_t>(palette.get(), kPaletteBytes));
    std::string line = decoding.ok ? "decoded " : "stopped ";
    line += std::to_string(decoding.width) + "x" + std::to_string(decoding.height) +
            " picture=" + hash.hex();
    if (!decoding.ok) line += " reason=" + decoding.reason;
    return {.line = line};
}

}  // namespace fuzz_entries
