#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// CR/LF text read line by line where it lies in the issue image, without copying
// it. Reading a line rewrites its NUL bytes as spaces in place, for good; the line
// structure never changes, so where each line starts is worked out once.
class TextBlock {
  public:
    static constexpr uint8_t kHasLf = 1;
    static constexpr uint8_t kHasCr = 2;

    TextBlock(uint8_t* text, int32_t length);

    // Number of CR LF pairs; lines 0 to countLines() can be read.
    int32_t countLines() const;

    // Copies line `line` (at most bufferSize - 1 bytes) into `buffer` as a
    // NUL-terminated string; an empty string for a line that does not exist.
    void getLine(int32_t line, char* buffer, int32_t bufferSize);

    // The bytes of line `line` as stored, whole and unchanged (NULs too); empty
    // where getLine gives an empty string because the line does not exist.
    std::span<const uint8_t> lineBytes(int32_t line) const;

    uint8_t* text;
    int32_t length;
    uint8_t flags = 0;

  private:
    // Start and end (the CR of its CR LF, or the length) of an existing line.
    struct LineRange {
        int64_t start = 0;
        int64_t end = 0;
    };
    std::optional<LineRange> lineRange(int32_t line) const;

    // Start of every line, line 0 first; empty when the block has no CR or no LF.
    // Without it, scanning a contents of many lines for items would take
    // quadratic time, and a hostile issue could hang the reader at start-up.
    std::vector<int32_t> lineStarts_;
};
