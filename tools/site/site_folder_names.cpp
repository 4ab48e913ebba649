#include "tools/site/site_folder_names.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <set>

#include "common/ascii_case.h"

namespace {

std::string folderStem(const SiteFolderSource& issue) {
    if (issue.number) {
        char text[32];
        std::snprintf(text, sizeof text, "%02" PRId64, *issue.number);
        return text;
    }
    std::string stem;
    for (char c : std::filesystem::path(issue.fileName).stem().string()) {
        c = asciiLower(c);
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') stem += c;
    }
    return stem.empty() ? "issue" : stem;
}

}  // namespace

std::vector<std::string> siteFolderNames(std::span<const SiteFolderSource> issues) {
    // The reader's folder and the search index's are the site's own.
    std::set<std::string> taken{"reader", "pagefind"};
    std::vector<std::string> names;
    names.reserve(issues.size());
    for (const SiteFolderSource& issue : issues) {
        const std::string stem = folderStem(issue);
        std::string name = stem;
        for (int suffix = 2; taken.contains(name); ++suffix) {
            name = stem + "-" + std::to_string(suffix);
        }
        taken.insert(name);
        names.push_back(name);
    }
    return names;
}
