#pragma once

#include <cstdint>

class Archive;

// The colour most of the background picture shows: what the text
// stands on, for a contrast check or a page's background.
struct BackgroundColour {
    int entry = 0;     // the palette entry; 0 without a background picture
    uint32_t rgb = 0;  // its colour as 0x00RRGGBB; black without a background palette
};

BackgroundColour backgroundColour(const Archive& archive);
