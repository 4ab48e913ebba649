#include "screens/frame_conversion.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/fixtures.h"

namespace {

using fixtures::kUntouched;

struct DepthCase {
    PixelLayout layout;
    uint32_t pixel;
    std::vector<uint8_t> stored;
};

class FrameConversionDepth : public testing::TestWithParam<DepthCase> {};

TEST_P(FrameConversionDepth, StoresOnePixelAsTheTableSays) {
    const DepthCase& c = GetParam();
    const uint32_t source[] = {c.pixel};
    std::vector<uint8_t> surface(4, kUntouched);
    EXPECT_TRUE(convertFrame(source, 1, 1, surface, 4, c.layout));
    std::vector<uint8_t> expected = c.stored;
    expected.resize(4, kUntouched);
    EXPECT_EQ(surface, expected);
}

// The desktop's depths: 16, 15, 24 and 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Depths, FrameConversionDepth,
    testing::Values(DepthCase{PixelLayout::Rgb565, 0x00FCFCFC, {0xFF, 0xFF}},
                    DepthCase{PixelLayout::Rgb565, 0x00FC8004, {0x00, 0xFC}},  // R 31, G 32, B 0
                    DepthCase{PixelLayout::Rgb555, 0x00FCFCFC, {0xFF, 0x7F}},
                    // Low bits dropped, not rounded.
                    DepthCase{PixelLayout::Rgb555, 0x00070707, {0x00, 0x00}},
                    DepthCase{PixelLayout::Bgr24, 0x00112233, {0x33, 0x22, 0x11}},
                    DepthCase{PixelLayout::Xrgb32, 0x00112233, {0x33, 0x22, 0x11, 0x00}}));

// The byte orders of PNG rows and canvas pixels: R, G, B first, whatever the
// host's endianness, with an opaque alpha; a pixel's top byte never shows.
TEST(FrameConversion, WritesRgbAndRgbaInByteOrder) {
    const uint32_t source[] = {0xEE112233, 0x00445566};
    std::vector<uint8_t> rgb(7, kUntouched);
    ASSERT_TRUE(convertFrame(source, 2, 1, rgb, 7, PixelLayout::Rgb24));
    EXPECT_EQ(rgb, (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, kUntouched}));
    std::vector<uint8_t> rgba(8, kUntouched);
    ASSERT_TRUE(convertFrame(source, 2, 1, rgba, 8, PixelLayout::Rgba32));
    EXPECT_EQ(rgba, (std::vector<uint8_t>{0x11, 0x22, 0x33, 0xFF, 0x44, 0x55, 0x66, 0xFF}));
    EXPECT_FALSE(convertFrame(source, 2, 1, std::span(rgba).first(7), 8, PixelLayout::Rgba32));
}

TEST(FrameConversion, SkipsThePitchBeyondEachRow) {
    // Two rows of two pixels in Bgr24: 6 bytes a row, 9 bytes apart.
    const uint32_t source[] = {0x00010203, 0x00040506, 0x00070809, 0x000A0B0C};
    std::vector<uint8_t> surface(18, kUntouched);
    ASSERT_TRUE(convertFrame(source, 2, 2, surface, 9, PixelLayout::Bgr24));
    const std::vector<uint8_t> expected = {3, 2, 1, 6,  5,  4,  kUntouched, kUntouched, kUntouched,
                                           9, 8, 7, 12, 11, 10, kUntouched, kUntouched, kUntouched};
    EXPECT_EQ(surface, expected);
}

TEST(FrameConversion, RefusesSurfacesTooSmallForThePicture) {
    const uint32_t source[4] = {};
    std::vector<uint8_t> surface(15, kUntouched);  // needs 9 + 6 = 15 for two rows
    EXPECT_TRUE(convertFrame(source, 2, 2, surface, 9, PixelLayout::Bgr24));
    EXPECT_FALSE(convertFrame(source, 2, 2, std::span(surface).first(14), 9, PixelLayout::Bgr24));
    EXPECT_FALSE(convertFrame(source, 2, 2, surface, 5, PixelLayout::Bgr24));  // pitch under a row
    EXPECT_FALSE(convertFrame(std::span(source).first(3), 2, 2, surface, 9, PixelLayout::Bgr24));
}

}  // namespace
