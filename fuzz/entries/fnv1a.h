#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// FNV-1a, 64 bits: a hash of what a fuzz entry produced, for its outcome line.
// Framebuffer pixels go in byte by byte, low byte first, so that the hash is
// the same on every build.
class Fnv1a {
  public:
    void add(std::span<const uint8_t> bytes);
    void add(std::span<const uint32_t> pixels);
    void add(std::string_view text);
    void add(uint64_t value);
    // 16 lowercase hex digits.
    std::string hex() const;

  private:
    uint64_t state_ = 0xcbf29ce484222325;
};
