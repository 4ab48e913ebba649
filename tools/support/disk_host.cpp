#include "tools/support/disk_host.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "common/regular_file.h"
#include "tools/support/file_io.h"
#include "tools/support/zptool_diagnostics.h"

namespace {

// '*' any run, '?' any one character, ASCII letter case ignored.
bool namePatternMatch(std::string_view pattern, std::string_view name) {
    if (pattern.empty()) return name.empty();
    if (pattern.front() == '*') {
        for (size_t skip = 0; skip <= name.size(); ++skip) {
            if (namePatternMatch(pattern.substr(1), name.substr(skip))) return true;
        }
        return false;
    }
    if (name.empty()) return false;
    const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    if (pattern.front() != '?' && lower(pattern.front()) != lower(name.front())) return false;
    return namePatternMatch(pattern.substr(1), name.substr(1));
}

}  // namespace

std::vector<std::string> DiskHost::findFiles(std::string_view pattern) {
    return findFilesIn(".", pattern);
}

std::vector<std::string> DiskHost::findFilesIn(const std::string& folder,
                                               std::string_view pattern) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (it->is_regular_file(typeError) && namePatternMatch(pattern, name)) {
            names.push_back(name);
        }
    }
    if (error) {
        names = archives_.filesIn(folder, pattern).value_or(std::vector<std::string>{});
        tellWarnings();
    }
    std::ranges::sort(names);
    return names;
}

std::vector<std::string> DiskHost::findFilesInArchive(const std::string& path,
                                                      std::string_view pattern) {
    ArchiveFiles::Found found = archives_.membersMatching(path, pattern);
    tellWarnings();
    return std::move(found.paths);
}

Host::PathKind DiskHost::pathKind(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!error && std::filesystem::exists(status)) {
        return std::filesystem::is_directory(status) ? PathKind::Folder : PathKind::File;
    }
    const ArchiveFiles::Kind kind = archives_.kindOf(path);
    tellWarnings();
    if (kind == ArchiveFiles::Kind::NotThrough) return PathKind::Missing;
    return kind == ArchiveFiles::Kind::Folder ? PathKind::Folder : PathKind::File;
}

std::optional<std::vector<uint8_t>> DiskHost::readRegularFile(const std::string& path,
                                                              int64_t maxBytes) {
    if (std::optional<std::vector<uint8_t>> bytes = ::readRegularFile(path, maxBytes)) {
        return bytes;
    }
    ArchiveFiles::Read read = archives_.read(path, maxBytes);
    tellWarnings();
    return std::move(read.bytes);
}

bool DiskHost::openDisplay(KeyTable table) {
    clearKeys(table);
    return true;
}

bool DiskHost::saveFile(const std::string& name, std::span<const uint8_t> bytes) {
    return static_cast<bool>(writeFile(name, bytes));
}

void DiskHost::tellWarnings() {
    for (const std::string& line : archives_.takeWarnings()) {
        zptoolDiagnostics(err_).warning(line);
    }
}
