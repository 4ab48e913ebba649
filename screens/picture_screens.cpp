// The framebuffer, the title and picture screens, and what the picture-based
// screens share: the background picture and the inverted selection bar.
#include <algorithm>

#include "common/slot_map.h"
#include "screens/screen.h"

// The pixels start uninitialised, so a full-screen draw has to come before anything that reads
// them, invertRect included.
Screen::Screen() : Screen(std::make_unique_for_overwrite<uint32_t[]>(kScreenPixels)) {}

Screen::Screen(std::unique_ptr<uint32_t[]> frame) : framebuffer(std::move(frame)) {}

void Screen::drawTitleScreen(const Magazine& magazine) {
    const Archive& archive = *magazine.archive;
    // The palette's slot is derived from the picture's, so the two must come from the same lookup
    // to match.
    const int32_t slot = archive.findTitlePictureSlot();
    pictureCache.draw(framebuffer.get(), archive.fixedSlotData(slot, kPictureBytes),
                      archive.fixedSlotData(static_cast<int32_t>(slot_map::titlePaletteSlot(slot)),
                                            kPaletteBytes));
}

void Screen::drawPictureScreen(const uint8_t* picture, const uint8_t* palette) {
    pictureCache.draw(framebuffer.get(), picture, palette);
}

void Screen::drawBackground(const Magazine& magazine) {
    const Archive& archive = *magazine.archive;
    pictureCache.draw(framebuffer.get(),
                      archive.fixedSlotData(slot_map::kBackground, kPictureBytes),
                      archive.fixedSlotData(slot_map::kBackgroundPalette, kPaletteBytes));
}

// Covers x0 to x1 - 1 and y0 to y1 - 1. Inverting the same rectangle twice restores it, so a bar
// can be removed without redrawing.
void Screen::invertRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (x0 >= x1 || y0 >= y1) return;
    // Clipping can leave left beyond right: columns 700 to 720 become 700 to 640, and the loop
    // does nothing.
    const int32_t left = std::max(x0, 0), right = std::min(x1, kScreenWidth);
    const int32_t top = std::max(y0, 0), bottom = std::min(y1, kScreenHeight);
    for (int32_t y = top; y < bottom; ++y) {
        uint32_t* row = framebuffer.get() + static_cast<int64_t>(y) * kScreenWidth;
        // All 32 bits flip, the unused top byte too: 0x00FFFFFF becomes 0xFF000000.
        for (int32_t x = left; x < right; ++x) row[x] = ~row[x];
    }
}
