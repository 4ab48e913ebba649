/*
 * Packs a picture of 32-bit pixels into the byte layout of a desktop depth, checking the sizes for
 * the whole picture first so that the row loop needs no bounds tests of its own.
 */
#include "platform/frame_conversion.h"

#include <cstring>

namespace {

// Written byte by byte, low byte first, so the result is little-endian on any processor and `at`
// may be an odd address.
void storeWord(uint8_t* at, uint32_t word) {
    at[0] = static_cast<uint8_t>(word);
    at[1] = static_cast<uint8_t>(word >> 8);
}

}  // namespace

bool convertFrame(std::span<const uint32_t> source, int32_t width, int32_t height,
                  std::span<uint8_t> destination, int32_t pitch, int32_t bpp) {
    if (bpp != 15 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    if (width <= 0 || height <= 0) return false;
    const int64_t rowBytes = int64_t{width} * bytesPerPixel(bpp);
    if (pitch < rowBytes) return false;
    if (static_cast<uint64_t>(int64_t{width} * height) > source.size()) return false;
    // The last row needs no padding after it: 3 pixels at depth 24 with pitch 12 and 2 rows need
    // 12 + 9 = 21 bytes, not 24.
    if (static_cast<uint64_t>(int64_t{pitch} * (height - 1) + rowBytes) > destination.size()) {
        return false;
    }

    const uint32_t* in = source.data();
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* out = destination.data() + int64_t{pitch} * y;
        if (bpp == 32) {
            std::memcpy(out, in, static_cast<size_t>(rowBytes));
            in += width;
            continue;
        }
        for (int32_t x = 0; x < width; ++x, ++in) {
            const uint32_t r = (*in >> 16) & 0xFF;
            const uint32_t g = (*in >> 8) & 0xFF;
            const uint32_t b = *in & 0xFF;
            switch (bpp) {
                case 15:
                    // 0x00FF8040 gives components 31, 16 and 8, so the word is 0x7E08, stored as
                    // 08 7E.
                    storeWord(out, ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
                    out += 2;
                    break;
                case 16:
                    storeWord(out, ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
                    out += 2;
                    break;
                default:  // 24
                    out[0] = static_cast<uint8_t>(b);
                    out[1] = static_cast<uint8_t>(g);
                    out[2] = static_cast<uint8_t>(r);
                    out += 3;
                    break;
            }
        }
    }
    return true;
}
