#pragma once

#include "tools/issue/codecs/slot_codec.h"

// Any slot as its exact bytes in a .bin file; and any file no other codec
// takes, byte for byte.
const SlotCodec& rawCodec();
