#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/wildcard.h"

// Orders names as a case-insensitive file system lists them: compared with ASCII
// letters in upper case, then byte for byte to keep the order total.
bool caseInsensitiveLess(std::string_view a, std::string_view b);

// The names of the regular files in `directory` (links followed) that match
// `pattern`, in caseInsensitiveLess order. An unreadable directory gives none.
std::vector<std::string> findFiles(std::string_view pattern,
                                   const std::filesystem::path& directory = ".");
