#pragma once

#include <cstdint>
#include <optional>
#include <string>

// How a decode went: whether the GIF was read to its end, the size of its
// screen, and why it was not. Nothing is printed; the front end says what it
// wants to of `reason` or of giflib's line.
struct GifDecoding {
    bool ok = false;
    int width = 0;
    int height = 0;
    // giflib's error code, when a giflib call stopped the decode (the reader's
    // own limits and a missing slot stop it without one).
    std::optional<int> giflibError;
    std::string reason;  // giflib's text ("Data is not in GIF format") or the reader's limit
    // Pixels written: the screen laid in its background colour, then each row
    // decoded; what the decode cost, for callers that bound many of them.
    int64_t pixels = 0;
};

// Decodes a GIF held in memory (a slot of the issue image) into the 640x480
// picture buffer and the 6-bit palette. ok when the GIF was read to its end, or
// when its images have written 16 full pictures' worth of pixels (the rows past
// that are not decoded: the picture stays as it is then); what was decoded
// before a failure stays in the buffer.
GifDecoding LoadGif(const uint8_t* data, int32_t length, uint8_t* picture, uint8_t* palette);

// The line the reader writes on stderr for a decode that giflib stopped,
// "\nGIF-LIB error: TEXT.\n" in giflib's own words; nothing for any other outcome.
std::optional<std::string> giflibErrorLine(const GifDecoding& decoding);
