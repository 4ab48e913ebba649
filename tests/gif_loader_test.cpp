#include "screens/gif_loader.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "magazine/archive.h"
#include "support/gif_writer.h"
#include "tools/formats/picture_decoder.h"

using namespace fixtures;

namespace {

// What the buffers held before the load: values no GIF in these tests writes
// (0x77 is above the 6-bit range of any converted colour).
constexpr uint8_t kOldPixel = 0xEE;
constexpr uint8_t kOldPalette = 0x77;

struct Loaded {
    int result = -1;  // 0 read to its end, 1 failed
    Bytes picture = Bytes(kPictureBytes, kOldPixel);
    Bytes palette = Bytes(kPaletteBytes, kOldPalette);
    std::string errors;  // the line the reader writes for it on stderr
};

// Loads from a heap block of exactly the file's size, so that a read past the
// slot shows under the sanitizers; no file means a missing slot.
Loaded load(const std::optional<Bytes>& file) {
    Loaded out;
    std::unique_ptr<uint8_t[]> slot;
    if (file) {
        slot = std::make_unique<uint8_t[]>(file->size());
        std::copy(file->begin(), file->end(), slot.get());
    }
    testing::internal::CaptureStderr();
    const GifDecoding decoding = LoadGif(slot.get(), file ? static_cast<int32_t>(file->size()) : 0,
                                         out.picture.data(), out.palette.data());
    // The decoder reports; it never prints.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    out.result = decoding.ok ? 0 : 1;
    out.errors = giflibErrorLine(decoding).value_or("");
    EXPECT_EQ(decoding.giflibError.has_value(), !out.errors.empty());
    return out;
}

std::string gifError(int code) {
    return "\nGIF-LIB error: " + std::string(GifErrorString(code)) + ".\n";
}

std::vector<GifColour> rampColours(int count) {
    std::vector<GifColour> colours;
    for (int i = 0; i < count; ++i) {
        colours.push_back(
            {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)});
    }
    return colours;
}

// The 6-bit palette a map gives, over the old palette.
Bytes paletteOf(const std::vector<GifColour>& colours,
                Bytes palette = Bytes(kPaletteBytes, kOldPalette)) {
    for (size_t i = 0; i < colours.size(); ++i) {
        palette[3 * i] = colours[i].red >> 2;
        palette[3 * i + 1] = colours[i].green >> 2;
        palette[3 * i + 2] = colours[i].blue >> 2;
    }
    return palette;
}

// A full-screen image whose rows all differ, so a misplaced row shows.
GifImage fullScreen(bool interlaced) {
    GifImage image = gifImage(640, 480, [](int x, int y) { return (x * 3 + y * 7) & 0xFF; });
    image.interlaced = interlaced;
    return image;
}

Bytes pixelsOf(const GifImage& image) { return image.pixels; }

// The buffer after a load that laid a `width` x `height` screen of `background`
// and decoded `images` into it with row pitch `width`.
Bytes screenOf(int width, int height, uint8_t background, const std::vector<GifImage>& images) {
    Bytes picture(kPictureBytes, kOldPixel);
    std::fill_n(picture.begin(), width * std::max(height, 1), background);
    for (const auto& image : images) {
        for (int y = 0; y < image.height; ++y) {
            std::copy_n(image.pixels.begin() + y * image.width, image.width,
                        picture.begin() + width * (image.top + y) + image.left);
        }
    }
    return picture;
}

GifImage placed(GifImage image, int left, int top) {
    image.left = left;
    image.top = top;
    return image;
}

GifImage solid(int width, int height, uint8_t index) {
    return gifImage(width, height, [index](int, int) { return index; });
}

// Noise compresses evenly, so a cut halfway lands in the middle rows.
GifImage noise(int width, int height) {
    uint32_t state = 12345;
    return gifImage(width, height, [&state](int, int) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0xFF;
    });
}

bool rowsEqual(const Bytes& a, const Bytes& b, int pitch, int from, int to) {
    return std::equal(a.begin() + pitch * from, a.begin() + pitch * to, b.begin() + pitch * from);
}

struct Case {
    const char* name;
    std::function<std::optional<Bytes>()> file;
    int result;
    std::function<void(const Loaded&)> check;
};

const std::vector<GifColour> kColours256 = [] {
    auto colours = rampColours(256);
    colours[200] = {255, 128, 3};
    return colours;
}();

const std::vector<Case> kCases = {
    {"256-colour map fills the buffer and all 768 palette bytes",
     [] { return gif({.colours = kColours256, .images = {fullScreen(false)}}); }, 0,
     [](const Loaded& l) {
         EXPECT_EQ(l.picture, pixelsOf(fullScreen(false)));
         EXPECT_EQ(l.palette, paletteOf(kColours256));
         EXPECT_EQ(l.palette[600], 63);
         EXPECT_EQ(l.palette[601], 32);
         EXPECT_EQ(l.palette[602], 0);
     }},
    {"interlaced image gives the buffer of its plain twin",
     [] { return gif({.colours = kColours256, .images = {fullScreen(true)}}); }, 0,
     [](const Loaded& l) { EXPECT_EQ(l.picture, pixelsOf(fullScreen(false))); }},
    {"interlaced passes with fewer rows than the steps",
     [] {
         std::vector<GifImage> images;
         for (int height = 1, left = 0; height <= 9; left += 2, ++height) {
             GifImage image = placed(
                 gifImage(2, height, [height](int x, int y) { return height * 16 + y * 2 + x; }),
                 left, 0);
             image.interlaced = true;
             images.push_back(image);
         }
         return gif({.width = 18, .height = 9, .colours = kColours256, .images = images});
     },
     0,
     [](const Loaded& l) {
         for (int height = 1, left = 0; height <= 9; left += 2, ++height) {
             for (int y = 0; y < 9; ++y) {
                 const uint8_t want = y < height ? height * 16 + y * 2 : 0;
                 EXPECT_EQ(l.picture[18 * y + left], want) << "height " << height << " row " << y;
             }
         }
     }},
    {"16-colour map changes entries 0 to 15 only",
     [] {
         return gif(
             {.width = 4, .height = 2, .colours = rampColours(16), .images = {solid(4, 2, 15)}});
     },
     0, [](const Loaded& l) { EXPECT_EQ(l.palette, paletteOf(rampColours(16))); }},
    {"local map takes the place of the global one",
     [] {
         GifImage image = solid(4, 2, 1);
         image.colours = rampColours(2);
         return gif({.width = 4, .height = 2, .colours = kColours256, .images = {image}});
     },
     0, [](const Loaded& l) { EXPECT_EQ(l.palette, paletteOf(rampColours(2))); }},
    {"screen narrower than 640 is laid with its own row pitch",
     [] {
         return gif({.width = 8,
                     .height = 4,
                     .background = 5,
                     .colours = rampColours(8),
                     .images = {placed(gifImage(3, 2, [](int x, int y) { return 1 + x + 3 * y; }),
                                       2, 1)}});
     },
     0,
     [](const Loaded& l) {
         const GifImage image =
             placed(gifImage(3, 2, [](int x, int y) { return 1 + x + 3 * y; }), 2, 1);
         EXPECT_EQ(l.picture, screenOf(8, 4, 5, {image}));
     }},
    {"two images are decoded in turn, the second map over the first",
     [] {
         GifImage second = placed(solid(8, 8, 1), 8, 0);
         second.colours = {{255, 255, 255}, {4, 8, 12}};
         return gif({.width = 16,
                     .height = 8,
                     .colours = rampColours(4),
                     .images = {solid(8, 8, 3), second}});
     },
     0,
     [](const Loaded& l) {
         EXPECT_EQ(l.picture, screenOf(16, 8, 0, {solid(8, 8, 3), placed(solid(8, 8, 1), 8, 0)}));
         EXPECT_EQ(l.palette, paletteOf({{255, 255, 255}, {4, 8, 12}}, paletteOf(rampColours(4))));
     }},
    {"many images, each with its own map",
     [] {
         std::vector<GifImage> images;
         for (int i = 0; i < 400; ++i) {
             GifImage image = placed(solid(1, 1, static_cast<uint8_t>(i)), i % 20, i / 20);
             image.colours = rampColours(256);
             images.push_back(image);
         }
         return gif({.width = 20, .height = 20, .images = images});
     },
     0,
     [](const Loaded& l) {
         for (int i = 0; i < 400; ++i) ASSERT_EQ(l.picture[i], i & 0xFF) << i;
         EXPECT_EQ(l.palette, paletteOf(rampColours(256)));
     }},
    {"extensions are read and skipped",
     [] {
         return gif({.width = 4,
                     .height = 2,
                     .colours = rampColours(4),
                     .comments = {"short", std::string(600, 'c')},
                     .images = {solid(4, 2, 2)}});
     },
     0, [](const Loaded& l) { EXPECT_EQ(l.picture, screenOf(4, 2, 0, {solid(4, 2, 2)})); }},
    {"images without pixels are passed over",
     [] {
         return gif({.width = 4,
                     .height = 2,
                     .colours = rampColours(4),
                     .images = {solid(0, 2, 1), solid(4, 0, 1), solid(4, 2, 2)}});
     },
     0, [](const Loaded& l) { EXPECT_EQ(l.picture, screenOf(4, 2, 0, {solid(4, 2, 2)})); }},
    {"image past the right edge: background and palette, no row",
     [] {
         return gif({.width = 16,
                     .height = 8,
                     .background = 5,
                     .colours = rampColours(8),
                     .images = {placed(solid(8, 8, 1), 9, 0)}});
     },
     1,
     [](const Loaded& l) {
         EXPECT_EQ(l.picture, screenOf(16, 8, 5, {}));
         EXPECT_EQ(l.palette, paletteOf(rampColours(8)));
         EXPECT_EQ(l.errors, "");
     }},
    {"image past the bottom edge: background and palette, no row",
     [] {
         return gif({.width = 16,
                     .height = 8,
                     .background = 5,
                     .colours = rampColours(8),
                     .images = {placed(solid(8, 2, 1), 0, 7)}});
     },
     1, [](const Loaded& l) { EXPECT_EQ(l.picture, screenOf(16, 8, 5, {})); }},
    {"image far outside: the 16-bit sums do not wrap",
     [] {
         return gif({.width = 16,
                     .height = 8,
                     .background = 5,
                     .colours = rampColours(8),
                     .images = {placed(solid(1, 1, 1), 65535, 65535)}});
     },
     1, [](const Loaded& l) { EXPECT_EQ(l.picture, screenOf(16, 8, 5, {})); }},
    {"GIF cut inside its pixel data keeps the rows decoded so far",
     [] {
         const Bytes whole = gif({.width = 64,
                                  .height = 64,
                                  .background = 9,
                                  .colours = kColours256,
                                  .images = {noise(64, 64)}});
         return cutShort(whole, whole.size() / 2);
     },
     1,
     [](const Loaded& l) {
         const Bytes whole = screenOf(64, 64, 9, {noise(64, 64)});
         EXPECT_TRUE(rowsEqual(l.picture, whole, 64, 0, 16));
         EXPECT_TRUE(rowsEqual(l.picture, screenOf(64, 64, 9, {}), 64, 48, 64));
         EXPECT_EQ(l.palette, paletteOf(kColours256));
         EXPECT_EQ(l.errors, gifError(D_GIF_ERR_READ_FAILED));
     }},
    {"GIF cut before its terminator keeps the whole image",
     [] {
         const Bytes whole =
             gif({.width = 4, .height = 2, .colours = rampColours(4), .images = {solid(4, 2, 3)}});
         return cutShort(whole, whole.size() - 1);
     },
     1,
     [](const Loaded& l) {
         EXPECT_EQ(l.picture, screenOf(4, 2, 0, {solid(4, 2, 3)}));
         EXPECT_EQ(l.errors, gifError(D_GIF_ERR_READ_FAILED));
     }},
    {"missing slot changes nothing and says nothing", [] { return std::nullopt; }, 1,
     [](const Loaded& l) {
         EXPECT_EQ(l.picture, Bytes(kPictureBytes, kOldPixel));
         EXPECT_EQ(l.palette, Bytes(kPaletteBytes, kOldPalette));
         EXPECT_EQ(l.errors, "");
     }},
    {"empty slot fails to open with giflib's read error", [] { return Bytes{}; }, 1,
     [](const Loaded& l) {
         EXPECT_EQ(l.picture, Bytes(kPictureBytes, kOldPixel));
         EXPECT_EQ(l.errors, gifError(D_GIF_ERR_READ_FAILED));
     }},
    {"not a GIF", [] { return text("PNG is not GIF"); }, 1,
     [](const Loaded& l) { EXPECT_EQ(l.errors, gifError(D_GIF_ERR_NOT_GIF_FILE)); }},
    {"many frames stop after sixteen screens of pixels, the rest unread",
     [] {
         // Half a screen, fifteen screens, then a frame of which only the top
         // half fits; the frame after it is cut short, which must go unseen.
         std::vector<GifImage> images = {solid(640, 240, 1)};
         for (int i = 0; i < 15; ++i) images.push_back(solid(640, 480, 2));
         images.push_back(solid(640, 480, 3));
         images.push_back(noise(640, 480));
         const Bytes whole = gif({.colours = rampColours(256), .images = images});
         return cutShort(whole, whole.size() - 1000);
     },
     0,
     [](const Loaded& l) {
         Bytes picture(kPictureBytes, 2);
         std::fill_n(picture.begin(), 640 * 240, 3);
         EXPECT_EQ(l.picture, picture);
     }},
};

}  // namespace

TEST(LoadGif, Decoding) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::optional<Bytes> file = c.file();
        ASSERT_TRUE(!file || !file->empty() || std::string(c.name).starts_with("empty"))
            << "writer refused";
        const Loaded loaded = load(file);
        EXPECT_EQ(loaded.result, c.result);
        if (c.result == 0) {
            EXPECT_EQ(loaded.errors, "");
        }
        c.check(loaded);
    }
}

TEST(LoadGif, ScreenLargerThanTheBufferFailsUntouched) {
    const std::vector<std::pair<int, int>> sizes = {
        {641, 480}, {640, 481}, {65535, 5}, {65535, 65535}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const Loaded loaded = load(gif({.width = width,
                                        .height = height,
                                        .colours = rampColours(4),
                                        .images = {solid(1, 1, 1)}}));
        EXPECT_EQ(loaded.result, 1);
        EXPECT_EQ(loaded.picture, Bytes(kPictureBytes, kOldPixel));
        EXPECT_EQ(loaded.palette, Bytes(kPaletteBytes, kOldPalette));
        EXPECT_EQ(loaded.errors, "");
    }
}

namespace {

// A full screen in one colour, `frames` times over.
Bytes framesGif(int frames, uint8_t colour = 1) {
    Gif description{.colours = rampColours(4)};
    for (int f = 0; f < frames; ++f) description.images.push_back(solid(640, 480, colour));
    return gif(description);
}

}  // namespace

// The cost a decode reports: the screen laid once, then each row decoded, up
// to the 16 screens one decode is allowed.
TEST(LoadGif, CountsThePixelsItWrites) {
    const struct {
        const char* name;
        Bytes file;
        int64_t pixels;
    } cases[] = {
        {"one frame", framesGif(1), 2 * int64_t{kPictureBytes}},
        {"three frames", framesGif(3), 4 * int64_t{kPictureBytes}},
        {"past the bound", framesGif(20), 17 * int64_t{kPictureBytes}},
        {"small screen, small image",
         gif({.width = 8, .height = 4, .colours = rampColours(4), .images = {solid(2, 2, 1)}}),
         32 + 4},
        {"no GIF", text("not a GIF at all"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes picture(kPictureBytes), palette(kPaletteBytes);
        EXPECT_EQ(LoadGif(c.file.data(), static_cast<int32_t>(c.file.size()), picture.data(),
                          palette.data())
                      .pixels,
                  c.pixels);
    }
}

TEST(PictureDecoder, DecodesEachByteRangeOnce) {
    const Bytes file = framesGif(20, 2);
    const Bytes copy = file;  // the same bytes elsewhere: another range
    PictureDecoder decoder(true);
    const DecodedPicture& first = decoder.decode(file.data(), static_cast<int32_t>(file.size()));
    for (int n = 0; n < 200; ++n) {
        EXPECT_EQ(&decoder.decode(file.data(), static_cast<int32_t>(file.size())), &first);
    }
    EXPECT_EQ(decoder.decodes(), 1);
    EXPECT_EQ(decoder.pixelsSpent(), 17 * int64_t{kPictureBytes});
    decoder.decode(copy.data(), static_cast<int32_t>(copy.size()));
    EXPECT_EQ(decoder.decodes(), 2);

    // What LoadGif leaves in zeroed buffers, byte for byte.
    Bytes picture(kPictureBytes), palette(kPaletteBytes);
    const GifDecoding direct =
        LoadGif(file.data(), static_cast<int32_t>(file.size()), picture.data(), palette.data());
    EXPECT_TRUE(first.decoding.ok);
    EXPECT_FALSE(first.tooCostly);
    Bytes copied(kPictureBytes, 0xEE);
    first.copyTo(copied.data());
    EXPECT_EQ(copied, picture);
    EXPECT_EQ(Bytes(first.palette.begin(), first.palette.end()), palette);
    EXPECT_EQ(first.decoding.pixels, direct.pixels);
}

TEST(PictureDecoder, KeepsOnlyWhatADecodeWrote) {
    const Bytes small = gif({.width = 8,
                             .height = 4,
                             .background = 3,
                             .colours = rampColours(4),
                             .images = {solid(2, 2, 1)}});
    Bytes screen(32, 3);
    for (const size_t at : {0, 1, 8, 9}) screen[at] = 1;
    PictureDecoder keeping(true), checking(false);
    EXPECT_EQ(keeping.decode(small.data(), static_cast<int32_t>(small.size())).written, screen);
    EXPECT_TRUE(checking.decode(small.data(), static_cast<int32_t>(small.size())).written.empty());
    const Bytes broken = text("GIF89a and no more");
    EXPECT_TRUE(keeping.decode(broken.data(), static_cast<int32_t>(broken.size())).written.empty());
    Bytes picture(kPictureBytes, 0xEE);
    keeping.decode(nullptr, 0).copyTo(picture.data());
    EXPECT_EQ(picture, Bytes(kPictureBytes, 0));
}

// Past the run's budget a picture is not decoded at all; the ones decoded
// before stay as they were.
TEST(PictureDecoder, OneBudgetForTheWholeRun) {
    const Bytes a = framesGif(3), b = framesGif(3, 2), c = framesGif(1);
    PictureDecoder decoder(true, 6 * int64_t{kPictureBytes});
    EXPECT_TRUE(decoder.decode(a.data(), static_cast<int32_t>(a.size())).decoding.ok);
    EXPECT_TRUE(decoder.decode(b.data(), static_cast<int32_t>(b.size())).decoding.ok);
    EXPECT_EQ(decoder.pixelsSpent(), 8 * int64_t{kPictureBytes});
    const DecodedPicture& late = decoder.decode(c.data(), static_cast<int32_t>(c.size()));
    EXPECT_TRUE(late.tooCostly);
    EXPECT_FALSE(late.decoding.ok);
    EXPECT_EQ(late.decoding.reason,
              "not decoded: the GIF pictures before it took the 1843200 pixels one run decodes");
    EXPECT_EQ(decoder.decodes(), 2);
    EXPECT_EQ(decoder.pixelsSpent(), 8 * int64_t{kPictureBytes});
    EXPECT_TRUE(decoder.decode(a.data(), static_cast<int32_t>(a.size())).decoding.ok);
}
