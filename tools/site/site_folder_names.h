#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The longest file or folder name the site makes from a name it was given: a
// name in an archive may be thousands of bytes, past what a filesystem takes.
inline constexpr size_t kMaxSiteNameBytes = 64;

// What names an issue's folder on a site: the number its title carries, else
// its file name.
struct SiteFolderSource {
    std::optional<int64_t> number;
    std::string fileName;
};

// The folder of each issue, in the order given: the title's number as two
// digits at least ("07", "123"), or where the title carries none the file
// name's stem in lower case with everything but a-z, 0-9 and '-' left out
// ("issue" when nothing is left), a stem past kMaxSiteNameBytes cut and given
// a hash of the file name; "-2", "-3", ... after a name already taken.
// Never one of the site's own names (reader, pagefind).
std::vector<std::string> siteFolderNames(std::span<const SiteFolderSource> issues);

// A file name that reads the same in an address: letters, digits, '.', '_'
// and '-', everything else as '_', no leading dot; past kMaxSiteNameBytes cut
// and given a hash of `name`, a short extension kept.
std::string siteFileName(std::string_view name);
