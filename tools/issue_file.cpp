#include "tools/issue_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

std::string issueOpenFailure(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return std::strerror(EISDIR);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::strerror(errno);
    std::fclose(file);
    return {};
}
