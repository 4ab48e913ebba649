#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

// SHA-256 and SHA-1 of a byte range. Nettle computes them where the build has
// it; a cross build without it uses the portable code in `portable_digest`,
// which the tests hold to the same published vectors.
using Sha256Digest = std::array<uint8_t, 32>;
using Sha1Digest = std::array<uint8_t, 20>;

Sha256Digest sha256(std::span<const uint8_t> bytes);
Sha1Digest sha1(std::span<const uint8_t> bytes);

// Lower-case hex, two digits a byte.
std::string hexDigits(std::span<const uint8_t> bytes);

namespace portable_digest {
Sha256Digest sha256(std::span<const uint8_t> bytes);
Sha1Digest sha1(std::span<const uint8_t> bytes);
}  // namespace portable_digest
