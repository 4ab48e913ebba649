#pragma once

#include <cstdint>

// Decodes a GIF held in memory (a slot of the issue image) into the 640x480
// picture buffer and the 6-bit palette. 0 when the GIF was read to its end,
// 1 on any failure; what was decoded before a failure stays in the buffer.
int LoadGif(const uint8_t* data, int32_t length, uint8_t* picture, uint8_t* palette);
