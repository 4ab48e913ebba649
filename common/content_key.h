#pragma once

#include <cstdint>
#include <span>
#include <string>

// A name for a file's content, the same wherever the file lies and whatever it
// is called: the 64-bit FNV-1a hash of its bytes, as 16 lower-case hex digits.
// Not a defence against anyone: it tells apart the issues one person reads.
std::string contentKey(std::span<const uint8_t> bytes);
