#include "screens/frame_conversion.h"

#include <bit>
#include <cstring>

namespace {

// Stores the low `N` bytes of `value` at `at`, lowest first (little-endian
// surfaces). On a little-endian host this is one plain store.
template <int N, typename Word>
void storeLe(uint8_t* at, Word value) {
    static_assert(N <= sizeof(Word));
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at, &value, N);
    } else {
        for (int i = 0; i < N; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// The destination words of one 0x00RRGGBB pixel: the top bits of each component.
uint32_t rgb555(uint32_t p) {
    return ((p >> 9) & 0x7C00) | ((p >> 6) & 0x03E0) | ((p >> 3) & 0x1F);
}
uint32_t rgb565(uint32_t p) {
    return ((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x1F);
}

// Two pixels per 32-bit store, which the compiler vectorises well: about four
// times quicker than storing each word byte by byte.
template <uint32_t (*Word)(uint32_t)>
void convertWordRow(const uint32_t* in, uint8_t* out, int32_t width) {
    int32_t x = 0;
    for (; x + 2 <= width; x += 2) storeLe<4>(out + 2 * x, Word(in[x]) | Word(in[x + 1]) << 16);
    if (x < width) storeLe<2>(out + 2 * x, Word(in[x]));
}

// Eight pixels of three bytes (B, G, R) per three 64-bit stores: a third
// quicker than a 32-bit store per four pixels.
void convertBgrRow(const uint32_t* in, uint8_t* out, int32_t width) {
    int32_t x = 0;
    for (; x + 8 <= width; x += 8, out += 24) {
        uint64_t p[8];
        for (int i = 0; i < 8; ++i) p[i] = in[x + i] & 0xFFFFFF;
        storeLe<8>(out, p[0] | p[1] << 24 | p[2] << 48);
        storeLe<8>(out + 8, p[2] >> 16 | p[3] << 8 | p[4] << 32 | p[5] << 56);
        storeLe<8>(out + 16, p[5] >> 8 | p[6] << 16 | p[7] << 40);
    }
    for (; x < width; ++x, out += 3) storeLe<3>(out, in[x]);
}

// Byte order R, G, B (and 255 for alpha): the order of PNG rows and canvas pixels.
template <bool Alpha>
void convertRgbRow(const uint32_t* in, uint8_t* out, int32_t width) {
    for (int32_t x = 0; x < width; ++x) {
        const uint32_t p = in[x];
        *out++ = static_cast<uint8_t>(p >> 16);
        *out++ = static_cast<uint8_t>(p >> 8);
        *out++ = static_cast<uint8_t>(p);
        if constexpr (Alpha) *out++ = 0xFF;
    }
}

}  // namespace

bool convertFrame(std::span<const uint32_t> source, int32_t width, int32_t height,
                  std::span<uint8_t> destination, int32_t pitch, PixelLayout layout) {
    if (width <= 0 || height <= 0) return false;
    const int64_t rowBytes = int64_t{width} * bytesPerPixel(layout);
    if (pitch < rowBytes) return false;
    if (static_cast<uint64_t>(int64_t{width} * height) > source.size()) return false;
    if (static_cast<uint64_t>(int64_t{pitch} * (height - 1) + rowBytes) > destination.size()) {
        return false;
    }

    // One loop per layout, chosen once per frame rather than once per pixel.
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* in = source.data() + int64_t{width} * y;
        uint8_t* out = destination.data() + int64_t{pitch} * y;
        switch (layout) {
            case PixelLayout::Rgb555:
                convertWordRow<rgb555>(in, out, width);
                break;
            case PixelLayout::Rgb565:
                convertWordRow<rgb565>(in, out, width);
                break;
            case PixelLayout::Bgr24:
                convertBgrRow(in, out, width);
                break;
            case PixelLayout::Xrgb32:
                std::memcpy(out, in, static_cast<size_t>(rowBytes));
                break;
            case PixelLayout::Rgb24:
                convertRgbRow<false>(in, out, width);
                break;
            case PixelLayout::Rgba32:
                convertRgbRow<true>(in, out, width);
                break;
        }
    }
    return true;
}
