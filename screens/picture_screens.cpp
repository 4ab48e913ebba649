// The title screen and what the picture-based screens share: the background
// picture, the two text colours and the inverted selection bar.
#include <algorithm>

#include "common/slot_map.h"
#include "magazine/magazine.h"
#include "screens/palette.h"

namespace {

// Slots too short for their format read as all zeros, never past the image.
const uint8_t* paletteOrZeros(const Archive& archive, int32_t slot) {
    static const uint8_t kZeros[kPaletteBytes] = {};
    const uint8_t* palette = archive.fixedSlotData(slot, kPaletteBytes);
    return palette ? palette : kZeros;
}

}  // namespace

void Magazine::drawTitleScreen() {
    const int32_t slot = archive->findTitlePictureSlot();
    pictureCache.draw(framebuffer.get(), archive->fixedSlotData(slot, kPictureBytes),
                      archive->fixedSlotData(static_cast<int32_t>(slot_map::titlePaletteSlot(slot)),
                                             kPaletteBytes));
}

void Magazine::drawPictureScreen() { pictureCache.draw(framebuffer.get(), picture, palette); }

void Magazine::drawBackground() {
    pictureCache.draw(framebuffer.get(),
                      archive->fixedSlotData(slot_map::kBackground, kPictureBytes),
                      archive->fixedSlotData(slot_map::kBackgroundPalette, kPaletteBytes));
}

uint32_t Magazine::normalColour() const {
    return paletteColour(paletteOrZeros(*archive, slot_map::kBackgroundPalette) +
                         3 * slot_map::kNormalTextEntry);
}

uint32_t Magazine::highlightColour() const {
    return paletteColour(paletteOrZeros(*archive, slot_map::kBackgroundPalette) +
                         3 * slot_map::kHighlightTextEntry);
}

void Magazine::invertRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (x0 >= x1 || y0 >= y1) return;
    const int32_t left = std::max(x0, 0), right = std::min(x1, kScreenWidth);
    const int32_t top = std::max(y0, 0), bottom = std::min(y1, kScreenHeight);
    for (int32_t y = top; y < bottom; ++y) {
        uint32_t* row = framebuffer.get() + static_cast<int64_t>(y) * kScreenWidth;
        for (int32_t x = left; x < right; ++x) row[x] = ~row[x];
    }
}
