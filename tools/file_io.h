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

// Writes the bytes as the whole file: into an exclusively created temporary
// file beside it, renamed over the target only once complete, so that a failed
// write leaves what was there as it was. "cannot write" on failure.
Status writeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);
