#include "screens/palette.h"

#include <algorithm>

#include "magazine/archive.h"

void drawPicture(uint32_t* framebuffer, const uint8_t* picture, const uint8_t* palette) {
    // One lookup table per picture instead of a conversion per pixel.
    uint32_t colours[256];
    static const uint8_t kBlack[kPaletteBytes] = {};
    const uint8_t* entries = palette ? palette : kBlack;
    for (int i = 0; i < 256; ++i) colours[i] = paletteColour(entries + 3 * i);
    if (!picture) {
        std::fill(framebuffer, framebuffer + kPictureBytes, colours[0]);
        return;
    }
    for (int32_t n = 0; n < kPictureBytes; ++n) framebuffer[n] = colours[picture[n]];
}
