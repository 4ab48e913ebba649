#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/regular_file.h"
#include "tools/support/result.h"

using Bytes = std::vector<uint8_t>;

// The most any single input zptool reads may hold: an issue addresses its
// image with signed 32-bit offsets, so no slot or issue is larger.
inline constexpr uint64_t kMaxInputBytes = 0x7FFFFFFF;

// An input file opened for reading. It is opened without blocking, so that a
// FIFO or a device never hangs the open, and then taken only when fstat calls
// it a regular file; reads block as usual afterwards. Closes on destruction.
class InputFile {
  public:
    // The reason is the system's ("No such file or directory", "Is a
    // directory", "Permission denied", ...) or "not a regular file".
    static Result<InputFile> open(const std::filesystem::path& path);

    uint64_t size() const { return static_cast<uint64_t>(file_.size()); }  // as fstat gave it
    // A new descriptor of the open file, for a library that takes one and
    // closes it itself; -1 on failure.
    int duplicateDescriptor() const;

    // The whole file, when it holds at most `limit` bytes (checked from fstat
    // before anything is allocated or read).
    Result<Bytes> readAll(uint64_t limit = kMaxInputBytes);
    // Fills `into` from the file's start; a file shorter than that fails.
    Status readInto(std::span<uint8_t> into);

  private:
    explicit InputFile(RegularFile file) : file_(std::move(file)) {}
    RegularFile file_;
};

// A regular file's bytes (InputFile::open, then readAll); the reason in the
// system's words, "not a regular file", or "File too large" past `limit`.
Result<Bytes> readFile(const std::filesystem::path& path, uint64_t limit = kMaxInputBytes);

// `name` as a manifest gives it, resolved inside `folder`: a relative path
// that stays inside the folder once every link on the way is followed. The
// reason says why not ("an absolute path", "leads outside the folder", or the
// system's reason when the file cannot be found).
Result<std::filesystem::path> pathInside(const std::filesystem::path& folder,
                                         const std::string& name);

// Writes the bytes as the whole file, replacing what was there; the system's
// reason on failure ("No space left on device", "Is a directory", ...). The bytes go to a new,
// exclusively created file in the target's folder first, renamed over the target only once
// complete, so a reader of the target never sees half a file and a failed write leaves it as it
// was.
Status writeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);
// The same for text: its bytes as they stand.
Status writeTextFile(const std::filesystem::path& path, std::string_view text);
