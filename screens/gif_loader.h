#pragma once

#include <cstdint>
#include <string>

// Decodes a GIF held in memory (a slot of the issue image) into the 640x480
// picture buffer and the 6-bit palette. 0 when the GIF was read to its end, or
// when its images have written 16 full pictures' worth of pixels (the rows past
// that are not decoded: the picture stays as it is then); 1 on any failure, and
// what was decoded before a failure stays in the buffer.
int LoadGif(const uint8_t* data, int32_t length, uint8_t* picture, uint8_t* palette);

// The same decode without a word on stderr, for tools that judge a GIF: whether
// it was read to its end, the size of its screen, and why it was not.
struct GifDecoding {
    bool ok = false;
    int width = 0;
    int height = 0;
    std::string reason;  // giflib's text ("Data is not in GIF format") or the reader's limit
};
GifDecoding DecodeGif(const uint8_t* data, int32_t length, uint8_t* picture, uint8_t* palette);
