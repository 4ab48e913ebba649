#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/support/result.h"

// A zip archive built in memory, as an EPUB needs it: entries in the order
// added, each stored or deflated, with no extra fields, no data descriptors and
// one fixed time for all, so that the same entries make the same bytes. No
// Zip64: an archive past 4 GiB or 65535 entries is refused.
class ZipWriter {
  public:
    enum class Method { Stored, Deflated };

    // `unixTime` as the entries' MS-DOS date and time (UTC), kept within the
    // years the format can hold (1980 to 2107).
    explicit ZipWriter(int64_t unixTime);

    // `name` is ASCII, '/' between folders.
    Status add(const std::string& name, std::span<const uint8_t> bytes, Method method);
    Status add(const std::string& name, const std::string& text, Method method);

    // The bytes written so far (local headers and data).
    uint64_t size() const { return out_.size(); }

    // The archive: the entries, their central directory and its end record.
    Result<std::vector<uint8_t>> finish();

  private:
    struct Entry {
        std::string name;
        uint16_t method = 0;
        uint32_t crc = 0;
        uint32_t compressedSize = 0;
        uint32_t size = 0;
        uint32_t offset = 0;
    };
    std::vector<uint8_t> out_;
    std::vector<Entry> entries_;
    uint16_t dosTime_ = 0;
    uint16_t dosDate_ = 0;
};
