#include "app/module_beside.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <vector>

#include "common/ascii_case.h"
#include "common/host.h"

std::optional<std::string> moduleBeside(Host& host, const std::string& issuePath) {
    const std::filesystem::path issue(issuePath);
    const std::string folder = issue.parent_path().string();
    const auto find = [&](std::string_view pattern) {
        return folder.empty() ? host.findFiles(pattern) : host.findFilesIn(folder, pattern);
    };
    const std::string own = asciiLowered(issue.stem().string() + ".xm");
    std::vector<std::string> modules = find("*.xm");
    auto chosen = std::find_if(modules.begin(), modules.end(),
                               [&](const std::string& name) { return asciiLowered(name) == own; });
    if (chosen == modules.end()) {
        modules = find("zp*.xm");
        chosen = modules.begin();
    }
    if (chosen == modules.end()) return std::nullopt;
    return folder.empty() ? *chosen : (std::filesystem::path(folder) / *chosen).string();
}
