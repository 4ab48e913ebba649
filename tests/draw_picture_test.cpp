// drawPicture takes a fast path where the processor has one; on every path each
// pixel must still be paletteColour of its entry, wherever it lies in the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "magazine/archive.h"
#include "screens/palette.h"

namespace {

struct PictureCase {
    const char* name;
    std::function<uint8_t(int32_t n)> index;
};

class DrawPictureEveryPixel : public testing::TestWithParam<PictureCase> {};

TEST_P(DrawPictureEveryPixel, IsThePaletteColourOfItsEntry) {
    std::mt19937 random(7);
    // Full bytes, bits 6 and 7 included: they must be masked on every path.
    std::vector<uint8_t> palette(kPaletteBytes);
    for (uint8_t& b : palette) b = static_cast<uint8_t>(random());
    std::vector<uint8_t> picture(kPictureBytes);
    for (int32_t n = 0; n < kPictureBytes; ++n) picture[n] = GetParam().index(n);

    for (const PicturePath path : kPicturePaths) {
        if (!picturePathAvailable(path)) continue;
        SCOPED_TRACE(picturePathName(path));
        std::vector<uint32_t> framebuffer(kPictureBytes, 0xDEADBEEF);
        ASSERT_TRUE(drawPictureBy(path, framebuffer.data(), picture.data(), palette.data()));
        for (int32_t n = 0; n < kPictureBytes; ++n) {
            ASSERT_EQ(framebuffer[n], paletteColour(palette.data() + 3 * picture[n]))
                << "pixel " << n % 640 << "," << n / 640;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, DrawPictureEveryPixel,
    testing::Values(
        PictureCase{"Ramp", [](int32_t n) { return static_cast<uint8_t>(n); }},
        PictureCase{"Descending", [](int32_t n) { return static_cast<uint8_t>(255 - n / 3); }},
        PictureCase{"Random",
                    [](int32_t n) { return static_cast<uint8_t>((n * 2654435761u) >> 13); }}),
    [](const testing::TestParamInfo<PictureCase>& info) { return info.param.name; });

// Every path this processor runs gives the portable path's pixels, for random
// pictures and palettes and for a missing picture or palette; drawPicture
// itself takes the portable path while it is forced.
TEST(DrawPicturePaths, AgreeWithThePortablePath) {
    std::mt19937 random(11);
    std::vector<uint8_t> picture(kPictureBytes);
    std::vector<uint8_t> palette(kPaletteBytes);
    std::vector<uint32_t> portable(kPictureBytes), other(kPictureBytes);
    for (int round = 0; round < 4; ++round) {
        for (uint8_t& b : picture) b = static_cast<uint8_t>(random());
        for (uint8_t& b : palette) b = static_cast<uint8_t>(random());
        const struct {
            const uint8_t* picture;
            const uint8_t* palette;
        } inputs[] = {
            {picture.data(), palette.data()}, {nullptr, palette.data()}, {picture.data(), nullptr}};
        for (const auto& input : inputs) {
            ASSERT_TRUE(drawPictureBy(PicturePath::Portable, portable.data(), input.picture,
                                      input.palette));
            for (const PicturePath path : kPicturePaths) {
                if (!picturePathAvailable(path)) continue;
                SCOPED_TRACE(picturePathName(path));
                std::fill(other.begin(), other.end(), 0xDEADBEEF);
                ASSERT_TRUE(drawPictureBy(path, other.data(), input.picture, input.palette));
                ASSERT_EQ(other, portable);
            }
            forcePortablePicturePath(true);
            EXPECT_EQ(currentPicturePath(), PicturePath::Portable);
            std::fill(other.begin(), other.end(), 0xDEADBEEF);
            drawPicture(other.data(), input.picture, input.palette);
            forcePortablePicturePath(false);
            ASSERT_EQ(other, portable);
        }
    }
}

}  // namespace
