#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "common/screen_size.h"
#include "screens/gif_loader.h"

// One GIF picture as LoadGif leaves it in zeroed buffers.
struct DecodedPicture {
    GifDecoding decoding;
    // Not decoded at all: the pictures before it spent the run's budget.
    bool tooCostly = false;
    // The palette as decoded; the picture's bytes up to the end of the GIF's
    // screen, the only ones a decode writes (the rest of the 640x480 stay 0).
    std::array<uint8_t, kPaletteBytes> palette{};
    std::vector<uint8_t> written;

    // The whole 640x480 picture into `picture` (kPictureBytes).
    void copyTo(uint8_t* picture) const;
};

// Decodes the GIF pictures of one run of a command (check, export html): each
// byte range once, however many slots point at it, and no more than `budget`
// pixels over the whole run. LoadGif bounds one picture at 16 screens, so an
// issue of many slots on costly GIFs would otherwise take minutes; past the
// budget a picture comes back tooCostly, undecoded.
class PictureDecoder {
  public:
    // 256 full pictures: more than any issue holds, and about a second of the
    // costliest decodes.
    static constexpr int64_t kRunPixels = int64_t{256} * kPictureBytes;

    // `keepPictures`: keep the decoded bytes (export); without, only the
    // outcome and palette (check).
    explicit PictureDecoder(bool keepPictures, int64_t budget = kRunPixels);

    // The decode of `length` bytes at `data` (a slot: null for a missing one),
    // valid while the decoder lives.
    const DecodedPicture& decode(const uint8_t* data, int32_t length);

    int64_t budget() const { return budget_; }
    int64_t pixelsSpent() const { return spent_; }
    int64_t decodes() const { return decodes_; }

  private:
    bool keepPictures_;
    int64_t budget_;
    int64_t spent_ = 0;
    int64_t decodes_ = 0;
    std::map<std::pair<const uint8_t*, int32_t>, std::unique_ptr<DecodedPicture>> done_;
    std::unique_ptr<uint8_t[]> scratch_;  // the 640x480 picture a decode writes into
};
