#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "common/native_file.h"

// Writes the bytes as the whole file, replacing what was there. They go to a
// new, exclusively created file in the target's folder first (never one that
// someone planted there, nor through a symbolic link), renamed over the target
// only once complete: a reader of the target never sees half a file, and a
// failed write leaves it as it was. False on any failure, with the system's
// error number in `reason` when one is given.
// With FileAccess::OwnerOnly the file is its owner's alone to read.
bool writeFileReplacing(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                        int* reason = nullptr, FileAccess access = FileAccess::Default);

// The longest file name most file systems take, in bytes (NAME_MAX on Linux,
// and never more than Windows' 255 UTF-16 units).
inline constexpr size_t kMaxNameBytes = 255;

// A name for a temporary file or folder beside `target`: a dot, the target's
// name and ".TAG", with the target's name cut (at a UTF-8 character's start)
// so that the whole stays within kMaxNameBytes. A target whose own name takes
// all 255 bytes still gets a temporary name that fits.
std::filesystem::path temporarySibling(const std::filesystem::path& target, std::string_view tag);

// `count` random ASCII letters, for temporary names created exclusively: a
// name that is taken only means another try.
std::string randomLetters(int count);
