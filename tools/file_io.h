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
// on failure.
Status writeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);
