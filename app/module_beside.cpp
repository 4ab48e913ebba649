/*
 * Lists the .xm files in the issue's folder, lets moduleFor choose among them by the issue's file
 * name, and puts the folder back in front of the name chosen.
 */
#include "app/module_beside.h"

#include <filesystem>
#include <vector>

#include "common/ascii_case.h"
#include "common/host.h"
#include "common/issue_policy.h"

std::optional<std::string> moduleBeside(Host& host, const std::string& issuePath) {
    const std::filesystem::path issue(issuePath);
    const std::string folder = issue.parent_path().string();
    const std::vector<std::string> modules =
        folder.empty() ? host.findFiles("*.xm") : host.findFilesIn(folder, "*.xm");
    const int64_t chosen = moduleFor(issue.filename().string(), modules);
    // A negative index means no choice; it must be caught before the cast to size_t makes it huge.
    if (chosen < 0) return std::nullopt;
    const std::string& name = modules[static_cast<size_t>(chosen)];
    return folder.empty() ? name : (std::filesystem::path(folder) / name).string();
}
