/*
 * Makes the folder and file names of a site from names and numbers it was given. Characters
 * outside a small set are dropped from a folder's stem and replaced in a file name, and an
 * overlong result is cut and hashed. Folder names are then told apart by a suffix, so the order of
 * the issues decides which one keeps the plain name.
 */
#include "tools/site/site_folder_names.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <set>

#include "common/ascii_case.h"
#include "common/content_key.h"

namespace {

// `name` cut to kMaxSiteNameBytes with a hash of `whole` before `ending`, so
// that long names which begin alike stay apart.
std::string cutWithHash(const std::string& name, const std::string& ending,
                        std::string_view whole) {
    if (name.size() + ending.size() <= kMaxSiteNameBytes) return name + ending;
    const std::string hash =
        "-" + contentKey({reinterpret_cast<const uint8_t*>(whole.data()), whole.size()});
    // The kept part, the hash and the ending add up to exactly kMaxSiteNameBytes. The hash is of
    // the whole given name, so it also reflects characters replaced or cut.
    return name.substr(0, kMaxSiteNameBytes - hash.size() - ending.size()) + hash + ending;
}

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
    return stem.empty() ? "issue" : cutWithHash(stem, "", issue.fileName);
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
        // Three issues numbered 7 become "07", "07-2" and "07-3"; a file named reader.zip becomes
        // "reader-2".
        for (int suffix = 2; taken.contains(name); ++suffix) {
            name = stem + "-" + std::to_string(suffix);
        }
        taken.insert(name);
        names.push_back(name);
    }
    return names;
}

std::string siteFileName(std::string_view name) {
    std::string safe;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        safe += plain ? c : '_';
    }
    // Done before the extension is looked for, so that ".epub" becomes "_.epub" and still has a
    // stem.
    if (safe.empty() || safe.front() == '.') safe = "_" + safe;
    // A short extension stays, so that the file keeps its kind.
    const size_t dot = safe.rfind('.');
    // The 8 bytes include the dot: ".epub" counts 5 and stays.
    const bool extension = dot != std::string::npos && dot > 0 && safe.size() - dot <= 8;
    return extension ? cutWithHash(safe.substr(0, dot), safe.substr(dot), name)
                     : cutWithHash(safe, "", name);
}
