// The screens' picture cache gives drawPicture's pixels, and notices a changed
// byte of the picture or of the palette, also where the bytes stay in place.
#include "screens/picture_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "screens/palette.h"
#include "support/open_magazine.h"
#include "support/reader_fixture.h"

namespace {

// The cache keeps pictures only where drawPicture takes the portable path.
class PortablePathForced {
  public:
    // Forcing lasts as long as the object, so an ASSERT that leaves the test early still ends it.
    // The destructor sets false and not a remembered value, so keep only one alive at a time.
    PortablePathForced() { forcePortablePicturePath(true); }
    ~PortablePathForced() { forcePortablePicturePath(false); }
};

using Bytes = std::vector<uint8_t>;
using Frame = std::vector<uint32_t>;

// The reference frame, drawn without the cache. The fill colour makes a pixel that only one of the
// two ways leaves unwritten show up as a difference from the other's drawn colour.
Frame drawn(const Bytes& picture, const uint8_t* palette) {
    Frame frame(kScreenPixels, 0xDEADBEEF);
    drawPicture(frame.data(), picture.data(), palette);
    return frame;
}

Frame throughCache(PictureCache& cache, const Bytes& picture, const uint8_t* palette) {
    Frame frame(kScreenPixels, 0xDEADBEEF);
    cache.draw(frame.data(), picture.data(), palette);
    return frame;
}

// Takes the low eight bits of each number. The tests seed the generator with constants, so a
// failure comes back the same on the next run.
Bytes randomBytes(std::mt19937& random, int32_t size) {
    Bytes bytes(static_cast<size_t>(size));
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
}

TEST(PictureCache, NoticesAChangedByteInPlace) {
    const PortablePathForced portable;
    std::mt19937 random(3);
    Bytes picture = randomBytes(random, kPictureBytes);
    Bytes palette = randomBytes(random, kPaletteBytes);
    PictureCache cache;
    ASSERT_EQ(throughCache(cache, picture, palette.data()), drawn(picture, palette.data()));
    ASSERT_GT(cache.bytesHeld(), 0) << "the cache kept nothing: the checks below prove nothing";

    // Each change edits the captured vectors in place, so the addresses the cache is given stay
    // the same and only the contents tell. The first, middle and last bytes are tried because a
    // comparison of just part of a buffer would miss one of them. The changes add up from row to
    // row, and the palette ones flip bits within the low six.
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"last picture byte", [&] { ++picture.back(); }},
        {"first picture byte", [&] { picture.front() ^= 0x80; }},
        {"middle picture byte, as a text read rewrites a NUL",
         [&] { picture[kPictureBytes / 2] = ' '; }},
        {"last palette byte", [&] { palette.back() ^= 0x01; }},
        {"first palette byte", [&] { palette.front() ^= 0x20; }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        // Seen once unchanged (a hit), then changed in the same buffers.
        ASSERT_EQ(throughCache(cache, picture, palette.data()), drawn(picture, palette.data()));
        // Both frames come from drawPicture itself. If the changed index happened to have the same
        // colour as the old one, a stale cached frame would pass unnoticed, so the frames must
        // differ before the cache is asked.
        const Frame before = drawn(picture, palette.data());
        c.change();
        const Frame after = drawn(picture, palette.data());
        ASSERT_NE(after, before) << "the change must show in the pixels";
        EXPECT_EQ(throughCache(cache, picture, palette.data()), after);
    }
    // A missing palette reads as black, as drawPicture reads it.
    const Bytes black(kPaletteBytes, 0);
    // The black palette goes through the cache first, so the null one is then drawn with that
    // frame possibly still held, and must give the same pixels.
    EXPECT_EQ(throughCache(cache, picture, black.data()), drawn(picture, nullptr));
    EXPECT_EQ(throughCache(cache, picture, nullptr), drawn(picture, nullptr));
}

TEST(PictureCache, MorePicturesThanItKeepsStillDrawRight) {
    const PortablePathForced portable;
    std::mt19937 random(5);
    const Bytes palette = randomBytes(random, kPaletteBytes);
    // The pictures start as copies of one random picture, and picture n then has only its byte n
    // inverted. Any two thus differ in just two bytes near the start, and mixing them up shows
    // only there.
    std::vector<Bytes> pictures(PictureCache::kEntries + 1, randomBytes(random, kPictureBytes));
    for (size_t n = 0; n < pictures.size(); ++n) pictures[n][n] ^= 0xFF;
    PictureCache cache;
    // Returns to earlier pictures after others have been drawn, and ends with an immediate repeat.
    // The indexes go up to 2, so kEntries must be at least 2 for pictures[2] to exist.
    for (const size_t n : {0u, 1u, 0u, 2u, 1u, 0u, 2u, 2u}) {
        SCOPED_TRACE("picture " + std::to_string(n));
        ASSERT_EQ(throughCache(cache, pictures[n], palette.data()),
                  drawn(pictures[n], palette.data()));
    }
    // The most that full entries may take: for each one the picture, a frame of four bytes a pixel
    // and the palette.
    EXPECT_LE(cache.bytesHeld(),
              PictureCache::kEntries * (kPictureBytes + 4 * kScreenPixels + kPaletteBytes));
}

// The screens draw through the cache: the same frames on the portable path,
// drawn twice (the second time from the cache), as on the fastest path.
TEST(PictureCache, ScreensDrawTheSameOnEveryPath) {
    const auto session = fixtures::openSession(fixtures::readerIssue());
    const std::function<void(ReaderSession&)> screens[] = {
        [](ReaderSession& s) { s.screen.drawTitleScreen(s.magazine); },
        [](ReaderSession& s) {
            s.screen.drawContentsScreen(s.magazine, s.navigation.contentsPage,
                                        s.navigation.selectedLine);
        },
        [](ReaderSession& s) {
            s.screen.drawPictureScreen(s.navigation.picture, s.navigation.palette);
        },
    };
    for (const auto& draw : screens) {
        draw(*session);
        // Points into the live framebuffer, so the comparisons below see each later draw, while
        // the frame copied next keeps the first result.
        const uint32_t* pixels = session->screen.framebuffer.get();
        const Frame fastest(pixels, pixels + kScreenPixels);
        // Created after the reference draw and destroyed at the end of each round, so the next
        // screen's first draw is again on the unforced path.
        const PortablePathForced portable;
        for (int pass = 0; pass < 2; ++pass) {
            draw(*session);
            ASSERT_TRUE(std::equal(fastest.begin(), fastest.end(), pixels)) << "pass " << pass;
        }
    }
}

}  // namespace
