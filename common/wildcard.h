#pragma once

#include <string_view>

// Matches a name against a pattern of '*' (any run of characters) and '?' (any one
// character), ignoring the case of ASCII letters.
bool wildcardMatch(std::string_view pattern, std::string_view name);
