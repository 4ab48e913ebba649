#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// What names an issue's folder on a site: the number its title carries, else
// its file name.
struct SiteFolderSource {
    std::optional<int64_t> number;
    std::string fileName;
};

// The folder of each issue, in the order given: the title's number as two
// digits at least ("07", "123"), or where the title carries none the file
// name's stem in lower case with everything but a-z, 0-9 and '-' left out
// ("issue" when nothing is left); "-2", "-3", ... after a name already taken.
// Never one of the site's own names (reader, pagefind).
std::vector<std::string> siteFolderNames(std::span<const SiteFolderSource> issues);
