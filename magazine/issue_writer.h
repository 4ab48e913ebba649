#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Lays out an issue image: the DOS program, the slots' data one after another
// without gaps, the directory of (offset, length) entries and the trailer.
std::vector<uint8_t> writeIssue(std::span<const uint8_t> program,
                                const std::vector<std::vector<uint8_t>>& slots);
