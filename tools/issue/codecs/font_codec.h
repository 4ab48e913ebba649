#pragma once

#include "tools/issue/codecs/slot_codec.h"

// The font: extracted as its exact bytes (.bin) and, when it is a whole font,
// as a PNG sheet of its glyphs; packed from such a sheet or from an 8x16 PSF
// console font.
const SlotCodec& fontCodec();
