#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

// The few file calls that differ between POSIX and Windows, for writers that
// create a file of their own before renaming it over a target. A file is an
// int descriptor on both; every file is opened in binary mode.

// Each failure hands back the system's error number in `error`.

// Who may read a new file: as the system's default for a new file allows, or
// its owner alone (on POSIX; Windows keeps its default).
enum class FileAccess { Default, OwnerOnly };

// Creates `path` for writing, failing when anything of that name exists (never
// opens someone else's file; `error` is then EEXIST). The descriptor, or nothing.
std::optional<int> createExclusiveFile(const std::filesystem::path& path, int& error,
                                       FileAccess access = FileAccess::Default);

// Writes all the bytes; false when any write fails.
bool writeAllToFile(int descriptor, std::span<const uint8_t> bytes, int& error);

// Closes the descriptor; false when closing reports an error.
bool closeFile(int descriptor, int& error);
