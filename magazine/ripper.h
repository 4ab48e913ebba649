#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

// The issue image: the whole issue file loaded into one writable buffer.
// A file that cannot be read whole leaves an empty image (size 0, no bytes).
class Ripper {
  public:
    explicit Ripper(const std::string& fileName);
    // An image taken from bytes already in memory (fuzzers, tools).
    explicit Ripper(std::span<const uint8_t> image);
    virtual ~Ripper();

    Ripper(const Ripper&) = delete;
    Ripper& operator=(const Ripper&) = delete;

    // Little-endian signed value of the four bytes at `offset`; 0 unless all
    // four lie inside the image.
    int32_t readInt32(int64_t offset) const;

    int32_t fileSize = 0;
    std::unique_ptr<uint8_t[]> bytes;
};
