/*
 * Writes the hash from its lowest four bits backwards into 16 zeros, so leading zeros stay and the
 * length is fixed.
 */
#include "common/content_key.h"

std::string contentKey(std::span<const uint8_t> bytes) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (const uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string key(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) key[static_cast<size_t>(i)] = kDigits[hash & 0xF];
    return key;
}
