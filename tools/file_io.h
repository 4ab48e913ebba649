#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "tools/result.h"

using Bytes = std::vector<uint8_t>;

// A regular file's bytes; "missing file" when there is no regular file there,
// "cannot read" when reading it fails.
Result<Bytes> readFile(const std::filesystem::path& path);

// Writes the bytes as the whole file, replacing what was there; "cannot write"
// on failure. The bytes go to a new, exclusively created file in the target's
// folder first, renamed over the target only once complete, so a reader of the
// target never sees half a file and a failed write leaves it as it was.
Status writeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);
