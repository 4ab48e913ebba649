// drawPicture takes a fast path where the processor has one; every pixel must
// still be paletteColour of its entry, wherever it lies in the frame.
#include <gtest/gtest.h>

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

    std::vector<uint32_t> framebuffer(kPictureBytes, 0xDEADBEEF);
    drawPicture(framebuffer.data(), picture.data(), palette.data());
    for (int32_t n = 0; n < kPictureBytes; ++n) {
        ASSERT_EQ(framebuffer[n], paletteColour(palette.data() + 3 * picture[n]))
            << "pixel " << n % 640 << "," << n / 640;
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

}  // namespace
