#pragma once

#include <string>
#include <string_view>

// Where the display layer's trace would go: "qxDebug.log" beside the executable.
// The path is kept for reference; nothing is ever written to it.
struct DebugLog {
    std::string path;
};

extern const DebugLog g_debugLog;

// Announces a set-up step. Every message is discarded.
void Trace(const DebugLog& log, const char* format, ...) __attribute__((format(printf, 2, 3)));

// `name` in the directory of `exePath`: everything up to and including its last
// '/', then `name`; `name` alone when the path has no directory part.
std::string exeRelativePath(std::string_view exePath, std::string_view name);

// `name` in the running executable's directory.
std::string ExeRelativePath(std::string_view name);
