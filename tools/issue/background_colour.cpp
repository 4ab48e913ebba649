/*
 * Tallies the palette indices of the background picture's pixels and returns the most frequent one
 * with its colour.
 */
#include "tools/issue/background_colour.h"

#include <algorithm>
#include <array>

#include "common/screen_size.h"
#include "common/slot_map.h"
#include "magazine/archive.h"
#include "screens/palette.h"

BackgroundColour backgroundColour(const Archive& archive) {
    static const uint8_t kBlack[kPaletteBytes] = {};
    const uint8_t* picture = archive.fixedSlotData(slot_map::kBackground, kPictureBytes);
    const uint8_t* palette = archive.fixedSlotData(slot_map::kBackgroundPalette, kPaletteBytes);
    std::array<int64_t, 256> uses{};
    if (picture) {
        for (int32_t n = 0; n < kPictureBytes; ++n) ++uses[picture[n]];
    }
    // The first of equal counts wins.
    const auto most = static_cast<int>(std::max_element(uses.begin(), uses.end()) - uses.begin());
    // Each entry takes three bytes, so entry 5 starts at byte 15. Without a picture all counts tie
    // at 0 and entry 0 is used.
    return {most, paletteColour((palette ? palette : kBlack) + 3 * most)};
}
