#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/fixtures.h"

// GIF files for the picture tests, written with giflib's own encoder.
namespace fixtures {

struct GifColour {
    uint8_t red = 0, green = 0, blue = 0;
};

struct GifImage {
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    std::vector<GifColour> colours{};  // local colour map; empty: none
    Bytes pixels{};                    // width x height indices, top row first
};

// A colour map of 2 to 256 entries is padded with black to the next power of
// two, the only sizes a GIF can hold. Images may lie outside the screen.
struct Gif {
    int width = 640, height = 480;
    int background = 0;
    std::vector<GifColour> colours{};     // global colour map; empty: none
    std::vector<std::string> comments{};  // comment extensions, before the images
    std::vector<GifImage> images{};
};

// The GIF as a file; empty when giflib refuses the description.
Bytes gif(const Gif& description);

// An image covering `width` x `height` whose pixels follow `pixel(x, y)`.
template <typename PixelOf>
GifImage gifImage(int width, int height, PixelOf pixel) {
    GifImage image{.width = width, .height = height};
    image.pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image.pixels.push_back(static_cast<uint8_t>(pixel(x, y)));
    }
    return image;
}

// The first `length` bytes: a file cut short.
Bytes cutShort(const Bytes& bytes, size_t length);

}  // namespace fixtures
