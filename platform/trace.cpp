/*
 * Works out paths beside the running executable and supplies the trace call that discards its
 * messages. The platform branch asks the system for the executable's path, and the shared helper
 * swaps its last component for the wanted name.
 */
#include "platform/trace.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <array>
#include <filesystem>

const DebugLog g_debugLog{ExeRelativePath("qxDebug.log")};

void Trace(const DebugLog&, const char*, ...) {}

std::string exeRelativePath(std::string_view exePath, std::string_view name) {
#ifdef _WIN32
    const size_t slash = exePath.find_last_of("/\\");
#else
    const size_t slash = exePath.rfind('/');
#endif
    // No separator, as with an empty path, leaves the name relative to the working directory.
    if (slash == std::string_view::npos) return std::string(name);
    std::string path(exePath.substr(0, slash + 1));
    path += name;
    return path;
}

std::string ExeRelativePath(std::string_view name) {
#ifdef _WIN32
    std::array<wchar_t, 1000> wide{};
    const DWORD length = GetModuleFileNameW(nullptr, wide.data(), wide.size() - 1);
    // A wide path's string() is UTF-8 here, as every other name the reader holds.
    const std::string exePath = std::filesystem::path(std::wstring(wide.data(), length)).string();
    return exeRelativePath(exePath, name);
#else
    std::array<char, 1000> buffer{};
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    // readlink adds no terminator and returns -1 on failure, so the length bounds the view and a
    // failure becomes an empty path.
    const std::string_view exePath(buffer.data(), length > 0 ? static_cast<size_t>(length) : 0);
    return exeRelativePath(exePath, name);
#endif
}
