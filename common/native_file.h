#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

// The few file calls that differ between POSIX and Windows, for writers that
// create a file of their own before renaming it over a target. A file is an
// int descriptor on both; every file is opened in binary mode.

// Creates `path` for writing, failing when anything of that name exists (never
// opens someone else's file). The mode is the system's default for a new file.
// Returns the descriptor, or -1.
int createExclusiveFile(const std::filesystem::path& path);

// Writes all the bytes; false when any write fails.
bool writeAllToFile(int descriptor, std::span<const uint8_t> bytes);

// Closes the descriptor; false when closing reports an error.
bool closeFile(int descriptor);
