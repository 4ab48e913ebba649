#pragma once

#include <span>

#include "tools/issue/codecs/slot_codec.h"

// The 6-bit palettes of the background and the title picture: extracted as
// their exact bytes (.pal), packed from those or from the palette of an
// indexed PNG, such as the picture's own.
const SlotCodec& paletteCodec();

// A palette slot as the reader shows it, as 8-bit RGB triples: each component
// masked to 6 bits, times 4. A short slot leaves the entries it lacks black.
Bytes shownPalette(std::span<const uint8_t> palette);
