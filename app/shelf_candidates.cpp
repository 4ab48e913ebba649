#include "app/shelf_candidates.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "app/issue_discovery.h"
#include "common/host.h"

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

}  // namespace

std::vector<ShelfCandidate> gatherShelfCandidates(Host& host, std::span<const std::string> paths) {
    std::vector<ShelfCandidate> candidates;
    std::set<std::string> seen;
    const auto add = [&](std::string path, std::string name) {
        if (seen.insert(path).second) candidates.push_back({std::move(path), std::move(name)});
    };
    const auto addFolder = [&](const std::string& folder) {
        const std::vector<std::string> names =
            folder.empty() ? host.findFiles("zp*.exe") : host.findFilesIn(folder, "zp*.exe");
        for (const std::string& name : names) {
            if (isReaderFile(name)) continue;
            add(folder.empty() ? name : (std::filesystem::path(folder) / name).string(), name);
        }
    };
    if (paths.empty()) addFolder({});
    for (const std::string& path : paths) {
        if (host.pathKind(path) == Host::PathKind::Folder) {
            addFolder(path);
        } else {
            add(path, std::filesystem::path(path).filename().string());
        }
    }
    return candidates;
}
