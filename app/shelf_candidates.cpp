#include "app/shelf_candidates.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "app/issue_discovery.h"
#include "common/host.h"
#include "common/wildcard.h"

namespace {

bool isReaderFile(const std::string& name) {
    const std::string_view own = kReaderFileName;
    return std::ranges::equal(name, own, [](char a, char b) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        return lower(a) == lower(b);
    });
}

// The archives a folder may hold issues in, by their usual names.
constexpr std::string_view kArchivePatterns[] = {"*.zip", "*.lha",   "*.lzh", "*.7z",   "*.rar",
                                                 "*.tar", "*.tar.*", "*.tgz", "*.tbz2", "*.txz"};

bool looksLikeIssueName(const std::string& name) { return wildcardMatch("zp*.exe", name); }

}  // namespace

std::vector<ShelfCandidate> gatherShelfCandidates(Host& host, std::span<const std::string> paths) {
    std::vector<ShelfCandidate> candidates;
    std::set<std::string> seen;
    const auto add = [&](std::string path, std::string name) {
        if (seen.insert(path).second) candidates.push_back({std::move(path), std::move(name)});
    };
    // The zp*.exe members anywhere in an archive; whether it is one that holds any.
    const auto addMembers = [&](const std::string& archive) {
        const std::vector<std::string> members = host.findFilesInArchive(archive, "zp*.exe");
        for (const std::string& member : members) {
            add(member, std::filesystem::path(member).filename().string());
        }
        return !members.empty();
    };
    const auto addFolder = [&](const std::string& folder) {
        const auto inFolder = [&](const std::string& name) {
            return folder.empty() ? name : (std::filesystem::path(folder) / name).string();
        };
        const auto find = [&](std::string_view pattern) {
            return folder.empty() ? host.findFiles(pattern) : host.findFilesIn(folder, pattern);
        };
        for (const std::string& name : find("zp*.exe")) {
            if (!isReaderFile(name)) add(inFolder(name), name);
        }
        // An archive in the folder adds its issues; one without any adds nothing.
        for (const std::string_view pattern : kArchivePatterns) {
            for (const std::string& name : find(pattern)) addMembers(inFolder(name));
        }
    };
    if (paths.empty()) addFolder({});
    for (const std::string& path : paths) {
        if (host.pathKind(path) == Host::PathKind::Folder) {
            addFolder(path);
            continue;
        }
        // A file named zp*.exe is taken as an issue even when it is also an
        // archive (a self-extracting one); any other file is looked into.
        const std::string name = std::filesystem::path(path).filename().string();
        if (looksLikeIssueName(name) || !addMembers(path)) add(path, name);
    }
    return candidates;
}
