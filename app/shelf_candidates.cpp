#include "app/shelf_candidates.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "app/issue_discovery.h"
#include "common/host.h"
#include "common/issue_policy.h"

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
    const auto add = [&](std::string path, std::string name, std::string notAnIssue = {}) {
        if (seen.insert(path).second) {
            candidates.push_back({std::move(path), std::move(name), std::move(notAnIssue)});
        }
    };
    // The zp*.exe members anywhere in a file that is an archive and no issue
    // (common/issue_policy.h says which is which).
    const auto addMembers = [&](const std::string& archive) {
        Host::ArchiveIssues inside = host.issuesInArchive(archive);
        for (const Host::ArchiveIssues::Member& member : inside.members) {
            add(member.path, std::filesystem::path(member.path).filename().string());
        }
        return inside;
    };
    const auto addFolder = [&](const std::string& folder) {
        const auto inFolder = [&](const std::string& name) {
            return folder.empty() ? name : (std::filesystem::path(folder) / name).string();
        };
        const auto find = [&](std::string_view pattern) {
            return folder.empty() ? host.findFiles(pattern) : host.findFilesIn(folder, pattern);
        };
        // A zp*.exe that is an archive and no issue stands for its issues.
        for (const std::string& name : find(kIssuePattern)) {
            if (isReaderFile(name)) continue;
            if (!addMembers(inFolder(name)).isArchive) add(inFolder(name), name);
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
        // A file that is an issue is one even when it is also an archive (a
        // self-extracting one); any other archive stands for its issues.
        const std::string name = std::filesystem::path(path).filename().string();
        const Host::ArchiveIssues inside = addMembers(path);
        if (inside.members.empty()) {
            add(path, name,
                !inside.isArchive        ? ""
                : inside.refusal.empty() ? "an archive with no zp*.exe issue inside"
                                         : "refused: " + inside.refusal);
        }
    }
    return candidates;
}
