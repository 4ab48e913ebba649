#pragma once

#include "tools/issue/codecs/slot_codec.h"

// The full-screen pictures (background, title picture): extracted as indexed
// PNGs in the colours their palette slot shows, packed from 640x480 indexed
// PNGs, whose pixels are the slot.
const SlotCodec& pictureCodec();
