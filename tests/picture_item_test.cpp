/*
 * Opens picture items of a made-up issue and compares what the reader holds and draws with a model
 * decoded by the tests themselves. One test presses keys on an open session and looks at the
 * picture buffer, the palette and the framebuffer; the other runs the render command and reads the
 * PNG it writes. The model, Shown, keeps its contents from one decode to the next, so its decodes
 * must follow the order in which the pictures are opened.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/navigation.h"
#include "app/reader_session.h"
#include "magazine/magazine.h"
#include "screens/palette.h"
#include "support/fixtures.h"
#include "support/gif_writer.h"
#include "support/open_magazine.h"
#include "tools/commands/command.h"
#include "tools/formats/png_io.h"

using namespace fixtures;

namespace {

// Components wrap at 256. With seed 100, entries 0 to 3 have the 6-bit reds 25 and greens 63 in
// common, and only the blues 100, 105, 110, 115 (25, 26, 27, 28) tell them apart.
std::vector<GifColour> colours(int count, int seed) {
    std::vector<GifColour> map;
    for (int i = 0; i < count; ++i) {
        map.push_back({static_cast<uint8_t>(i + seed), static_cast<uint8_t>(255 - i),
                       static_cast<uint8_t>(i * 5 + seed)});
    }
    return map;
}

// Item 506: a full-screen picture. Item 507: a picture of the top 240 rows only.
// Item 530: a picture whose slot does not exist.
const GifImage kFull = gifImage(640, 480, [](int x, int y) { return (x ^ y) & 0xFF; });
// Uses indexes 0 to 3 only, matching its map of four colours.
const GifImage kTop = gifImage(640, 240, [](int x, int) { return x % 4; });
const std::vector<GifColour> kFullColours = colours(256, 1);
const std::vector<GifColour> kTopColours = colours(4, 100);

// The first line has item 0 and is a heading, so the selection starts on "Full". The two GIFs in
// extra become slots 6 and 7, shown by items 506 and 507, and nothing fills a slot for 530.
Issue pictureIssue() {
    Issue issue;
    issue.contents = crlfLines({contentsLine("Pictures", 0), contentsLine("Full", 506),
                                contentsLine("Top", 507), contentsLine("Missing", 530)});
    issue.extra = {gif({.colours = kFullColours, .images = {kFull}}),
                   gif({.width = 640, .height = 240, .colours = kTopColours, .images = {kTop}})};
    return issue;
}

// The 8-bit picture and 6-bit palette the reader should hold.
struct Shown {
    Bytes picture = Bytes(kPictureBytes, 0);
    Bytes palette = Bytes(kPaletteBytes, 0);

    // Writes from the start of the buffer and leaves the rest alone, which fits only images 640
    // wide placed at the top left. A 640 by 240 image sets the first 153600 pixels, and a map of
    // four colours the first 12 palette bytes. The rows below keep their indexes, but those with
    // index 0 to 3 now take the new colours.
    void decode(const GifImage& image, const std::vector<GifColour>& map) {
        std::copy(image.pixels.begin(), image.pixels.end(), picture.begin());
        for (size_t i = 0; i < map.size(); ++i) {
            palette[3 * i] = map[i].red >> 2;
            palette[3 * i + 1] = map[i].green >> 2;
            palette[3 * i + 2] = map[i].blue >> 2;
        }
    }
    uint32_t pixel(int n) const { return paletteColour(&palette[3 * picture[n]]); }
};

class PictureItem : public ::testing::Test {
  protected:
    // The tests' own key table and quit flag, fresh for each test.
    std::array<uint8_t, 256> keyDown{};
    int32_t quit = 0;

    // Gives each key its own navigate pass, so that it acts on the screen the one before has led
    // to: of two Returns, the first leaves the title and the second opens the selected line.
    void press(ReaderSession& s, std::initializer_list<int> keys) {
        for (const int key : keys) {
            keyDown[key] = 1;
            navigate(s.magazine, s.navigation, keyDown, quit);
        }
    }

    // Checks the decoded buffers first and the drawn frame after, so a failure tells decoding from
    // drawing. The redraw flag is set by hand because no frame loop runs here. ASSERT in the loop
    // stops at the first wrong pixel rather than reporting up to 307200 of them.
    static void expectShown(ReaderSession& s, const Shown& shown) {
        const Navigation& n = s.navigation;
        EXPECT_EQ(n.state, ReaderState::Picture);
        EXPECT_EQ(Bytes(n.picture, n.picture + kPictureBytes), shown.picture);
        EXPECT_EQ(Bytes(n.palette, n.palette + kPaletteBytes), shown.palette);
        s.frame.redraw = true;
        drawScreen(s);
        for (int i = 0; i < kPictureBytes; ++i) {
            ASSERT_EQ(s.screen.framebuffer[i], shown.pixel(i))
                << "pixel " << i % 640 << "," << i / 640;
        }
    }
};

}  // namespace

TEST_F(PictureItem, EnterDecodesTheSlotAndThePictureScreenShowsIt) {
    const auto s = openSession(pictureIssue());
    Shown shown;

    press(*s, {kVkReturn, kVkReturn});
    EXPECT_EQ(s->navigation.currentItem, 506);
    shown.decode(kFull, kFullColours);
    expectShown(*s, shown);

    // A smaller picture replaces only what it covers, in the buffer and the palette.
    press(*s, {kVkEscape, kVkDown, kVkReturn});
    EXPECT_EQ(s->navigation.currentItem, 507);
    // Decoded into the same model, on top of the full picture, as the reader does in its own
    // buffers.
    shown.decode(kTop, kTopColours);
    expectShown(*s, shown);

    // No slot: the previous picture stays on screen.
    press(*s, {kVkEscape, kVkDown, kVkReturn});
    // The current item moves on to 530 although the buffers do not change, hence no decode before
    // the check.
    EXPECT_EQ(s->navigation.currentItem, 530);
    expectShown(*s, shown);
}

TEST_F(PictureItem, RenderShowsThePicture) {
    TempDir dir;
    const auto issue = write(dir / "zp9.exe", pictureIssue().build());
    const auto png = dir / "picture.png";
    std::ostringstream out, err;
    ASSERT_EQ(runZptool({"render", issue.string(), "--keys", "Enter,Enter", "-o", png.string()},
                        out, err),
              0)
        << err.str();

    Shown shown;
    shown.decode(kFull, kFullColours);
    const Result<RgbImage> read = readRgbPng(png.string());
    ASSERT_TRUE(read) << read.error();
    const RgbImage& image = *read;
    // The size is checked first, since the loop below indexes the image by the expected pixel
    // count.
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    for (int n = 0; n < kPictureBytes; ++n) {
        // Packs the three bytes as 0xRRGGBB with the top byte zero, the form in which pixel()
        // gives its colour.
        const uint32_t got = (uint32_t{image.rgb[3 * n]} << 16) |
                             (uint32_t{image.rgb[3 * n + 1]} << 8) | image.rgb[3 * n + 2];
        ASSERT_EQ(got, shown.pixel(n)) << "pixel " << n % 640 << "," << n / 640;
    }
}
