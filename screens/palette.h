#pragma once

#include <cstdint>

#include "magazine/palette_colour.h"

// Converts a 640x480 8-bit picture through its 768-byte palette into every
// framebuffer pixel. A null picture or palette reads as all zeros. Takes the
// fastest path this processor runs.
void drawPicture(uint32_t* framebuffer, const uint8_t* picture, const uint8_t* palette);

// The ways drawPicture looks colours up; every one gives the same pixels.
// Portable runs on any processor; BytePermute needs AVX-512 VBMI.
enum class PicturePath { Portable, BytePermute };
inline constexpr PicturePath kPicturePaths[] = {PicturePath::Portable, PicturePath::BytePermute};

const char* picturePathName(PicturePath path);
bool picturePathAvailable(PicturePath path);
// The path drawPicture takes now.
PicturePath currentPicturePath();
// Keeps drawPicture to the portable path (true) or lets it take the fastest
// (false): the benchmarks measure what processors without the others get.
void forcePortablePicturePath(bool force);

// drawPicture through one path; false, with nothing written, where this
// processor cannot run it.
bool drawPictureBy(PicturePath path, uint32_t* framebuffer, const uint8_t* picture,
                   const uint8_t* palette);
