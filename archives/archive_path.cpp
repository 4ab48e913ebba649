/*
 * Finds where a path passes from the file system into an archive, trying its leading parts from
 * shortest to longest and stopping at the first that is a file. The disk test is passed in as a
 * function, so the splitting itself touches no files.
 */
#include "archives/archive_path.h"

#include <filesystem>
#include <system_error>

#include "archives/member_name.h"

namespace {

bool isSeparator(char c) {
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

}  // namespace

std::optional<ArchivePath> splitArchivePath(std::string_view path,
                                            const std::function<bool(const std::string&)>& isFile) {
    for (size_t at = 0; at < path.size(); ++at) {
        // Each separator after a non-empty leading part ends a candidate
        // ("/x.zip/a" tries "/x.zip", never "").
        if (!isSeparator(path[at]) || at == 0 || isSeparator(path[at - 1])) continue;
#ifdef _WIN32
        if (at == 2 && path[1] == ':') continue;  // "C:\" is a drive, not a file
#endif
        const std::string prefix(path.substr(0, at));
        // For "old/run.lha/zp05/zp05.exe", "old" is a folder and is skipped; "old/run.lha" is a
        // file, leaving "zp05/zp05.exe".
        if (!isFile(prefix)) continue;
        std::string rest(path.substr(at + 1));
        rest.erase(0, rest.find_first_not_of('/'));
#ifdef _WIN32
        for (char& c : rest) {
            if (c == '\\') c = '/';
        }
        // Needed again because a leading backslash has only now become a slash.
        rest.erase(0, rest.find_first_not_of('/'));
#endif
        std::string member = tidyMemberName(rest);
        if (member.empty() || member == "/") return std::nullopt;
        return ArchivePath{prefix, std::move(member)};
    }
    return std::nullopt;
}

std::optional<ArchivePath> findArchivePath(const std::string& path) {
    return splitArchivePath(path, [](const std::string& prefix) {
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(prefix, error);
        // A part whose status cannot be read counts as no file, and the search goes on.
        return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
    });
}

std::string joinArchivePath(const std::string& archive, std::string_view member) {
    return archive + '/' + std::string(member);
}
