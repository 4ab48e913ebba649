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
std::vector<uint8_t> storedPixel(uint32_t p, int32_t bpp) {
    const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    uint32_t word = 0;
    switch (bpp) {
        case 15:
            word = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
            break;
        case 16:
            word = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
            break;
        case 24:
            return {static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r)};
        default:
            return {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8),
                    static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 24)};
    }
    return {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8)};
}

class FrameConversionRows : public testing::TestWithParam<int32_t> {};

TEST_P(FrameConversionRows, EveryWidthMatchesThePerPixelRule) {
    const int32_t bpp = GetParam();
    std::mt19937 random(bpp);
    for (int32_t width = 1; width <= 11; ++width) {
        constexpr int32_t kHeight = 3;
        // Random pixels, top byte included: the selection bar sets it.
        std::vector<uint32_t> source(static_cast<size_t>(width) * kHeight);
        for (uint32_t& p : source) p = random();
        const int32_t pitch = width * bytesPerPixel(bpp) + 5;
        std::vector<uint8_t> surface(static_cast<size_t>(pitch) * kHeight, kUntouched);
        ASSERT_TRUE(convertFrame(source, width, kHeight, surface, pitch, bpp));

        std::vector<uint8_t> expected;
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const auto stored = storedPixel(source[static_cast<size_t>(y) * width + x], bpp);
                expected.insert(expected.end(), stored.begin(), stored.end());
            }
            expected.insert(expected.end(), 5, kUntouched);
        }
        EXPECT_EQ(surface, expected) << "width " << width;
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, FrameConversionRows, testing::Values(15, 16, 24, 32));

}  // namespace
