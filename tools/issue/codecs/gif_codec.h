#pragma once

#include "tools/issue/codecs/slot_codec.h"

// GIF pictures as .gif files: the slot holds the file's bytes as they are.
const SlotCodec& gifCodec();
