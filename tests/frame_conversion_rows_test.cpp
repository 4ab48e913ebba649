// convertFrame converts pixels in groups; every row width, including the
// pixels left over after the last group, must give what the per-pixel rule gives.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "screens/frame_conversion.h"
#include "support/fixtures.h"

namespace {

using fixtures::kUntouched;

// The conversion table, one pixel at a time.
std::vector<uint8_t> storedPixel(uint32_t p, PixelLayout layout) {
    // Pixels hold red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
    const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    uint32_t word = 0;
    switch (layout) {
        case PixelLayout::Rgb555:
            word = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
            break;
        case PixelLayout::Rgb565:
            // Green keeps six bits here, the others five. 0x00FC8004 gives 31, 32 and 0, so the
            // word is 0xFC00.
            word = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
            break;
        case PixelLayout::Bgr24:
            return {static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r)};
        default:
            // All four bytes are kept, the top one too. Any layout without its own case ends up
            // here, so a new one needs a case before it joins the list below.
            return {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8),
                    static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 24)};
    }
    return {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8)};
}

class FrameConversionRows : public testing::TestWithParam<PixelLayout> {};

TEST_P(FrameConversionRows, EveryWidthMatchesThePerPixelRule) {
    const PixelLayout layout = GetParam();
    // Seeding with the layout makes a failure repeatable, since mt19937's sequence is fixed by the
    // standard.
    std::mt19937 random(static_cast<uint32_t>(layout));
    for (int32_t width = 1; width <= 11; ++width) {
        constexpr int32_t kHeight = 3;
        // Random pixels, top byte included: the selection bar sets it.
        std::vector<uint32_t> source(static_cast<size_t>(width) * kHeight);
        for (uint32_t& p : source) p = random();
        // Five spare bytes follow each row, the last included, so writing past a row shows up. For
        // width 3 in Bgr24 the pitch is 9 + 5 = 14.
        const int32_t pitch = width * bytesPerPixel(layout) + 5;
        std::vector<uint8_t> surface(static_cast<size_t>(pitch) * kHeight, kUntouched);
        ASSERT_TRUE(convertFrame(source, width, kHeight, surface, pitch, layout));

        std::vector<uint8_t> expected;
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const auto stored = storedPixel(source[static_cast<size_t>(y) * width + x], layout);
                expected.insert(expected.end(), stored.begin(), stored.end());
            }
            // The spare bytes must still hold the fill value.
            expected.insert(expected.end(), 5, kUntouched);
        }
        EXPECT_EQ(surface, expected) << "width " << width;
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, FrameConversionRows,
                         testing::Values(PixelLayout::Rgb555, PixelLayout::Rgb565,
                                         PixelLayout::Bgr24, PixelLayout::Xrgb32));

}  // namespace
