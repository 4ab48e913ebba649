/*
 * Folds bytes into one running 64-bit state, where each byte is XORed in before the
 * multiplication, which wraps modulo 2^64. The overloads differ only in how they split a value
 * into bytes; no length or separator is added between calls.
 */
#include "fuzz/entries/fnv1a.h"

namespace {

constexpr uint64_t kPrime = 0x100000001b3;

}  // namespace

void Fnv1a::add(std::span<const uint8_t> bytes) {
    for (const uint8_t byte : bytes) state_ = (state_ ^ byte) * kPrime;
}

void Fnv1a::add(std::span<const uint32_t> pixels) {
    for (const uint32_t pixel : pixels) {
        for (int shift = 0; shift < 32; shift += 8)
            state_ = (state_ ^ ((pixel >> shift) & 0xFF)) * kPrime;
    }
}

void Fnv1a::add(std::string_view text) {
    for (const char c : text) state_ = (state_ ^ static_cast<uint8_t>(c)) * kPrime;
}

void Fnv1a::add(uint64_t value) {
    for (int shift = 0; shift < 64; shift += 8)
        state_ = (state_ ^ ((value >> shift) & 0xFF)) * kPrime;
}

std::string Fnv1a::hex() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    // Filled from the right, lowest four bits last, so leading zeros stay and the text is 16
    // digits long.
    for (int i = 0; i < 16; ++i) text[15 - i] = kDigits[(state_ >> (4 * i)) & 0xF];
    return text;
}
