#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "tools/support/result.h"

// Writes a one-picture GIF of `width` x `height` palette indices with giflib's
// encoder; `palette` holds RGB triples (at most 256). Interlaced rows are
// stored in the order of the format's four passes.
Status writeGif(const std::string& path, std::span<const uint8_t> pixels, int width, int height,
                std::span<const uint8_t> palette, bool interlaced);
