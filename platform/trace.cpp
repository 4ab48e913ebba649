#include "platform/trace.h"

#include <unistd.h>

#include <array>

const DebugLog g_debugLog{ExeRelativePath("qxDebug.log")};

void Trace(const DebugLog&, const char*, ...) {}

std::string exeRelativePath(std::string_view exePath, std::string_view name) {
    const size_t slash = exePath.rfind('/');
    if (slash == std::string_view::npos) return std::string(name);
    std::string path(exePath.substr(0, slash + 1));
    path += name;
    return path;
}

std::string ExeRelativePath(std::string_view name) {
    std::array<char, 1000> buffer{};
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    const std::string_view exePath(buffer.data(), length > 0 ? static_cast<size_t>(length) : 0);
    return exeRelativePath(exePath, name);
}
