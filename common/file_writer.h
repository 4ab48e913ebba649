#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

// Writes the bytes as the whole file, replacing what was there. They go to a
// new, exclusively created file in the target's folder first (never one that
// someone planted there, nor through a symbolic link), renamed over the target
// only once complete: a reader of the target never sees half a file, and a
// failed write leaves it as it was. False on any failure, with the system's
// error number in `reason` when one is given.
bool writeFileReplacing(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                        int* reason = nullptr);
