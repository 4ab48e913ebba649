#pragma once

#include <optional>
#include <string>

// Why the file at `path` cannot be an issue at all (too short for a trailer,
// a data block or directory outside the file, no bytes to read); nothing when
// it may be one. The reader itself shows whatever a file holds; the page asks
// first, so that a wrong file gets a message instead of a screen of noise.
std::optional<std::string> issueProblem(const std::string& path);
