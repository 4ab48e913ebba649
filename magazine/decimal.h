#pragma once

#include <cstdint>

// Reads a decimal integer the way "%d" does (leading white space, an optional
// sign, digits up to the first non-digit), saturating to the nearest 32-bit
// value instead of overflowing. 0 when no digit follows.
int32_t parseDecimal(const char* s);
