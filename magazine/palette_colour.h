#pragma once

#include <cstdint>

// A 6-bit palette entry (red, green, blue; VGA DAC form) as a 0x00RRGGBB pixel:
// each component masked to 6 bits and multiplied by 4, so 63 gives 0xFC. The
// issue's text colours are two such entries, so the model needs the rule too.
inline uint32_t paletteColour(const uint8_t* entry) {
    return ((static_cast<uint32_t>(entry[0] & 0x3F) << 16) |
            (static_cast<uint32_t>(entry[1] & 0x3F) << 8) | (entry[2] & 0x3F))
           << 2;
}
