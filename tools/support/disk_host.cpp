/*
 * Answers the reader's file requests from an IssueSource and passes on what the source warns
 * about. Each lookup or read keeps its result, calls tellWarnings, then returns, so warnings are
 * printed even when nothing was found or read.
 */
#include "tools/support/disk_host.h"

#include <ostream>

#include "tools/support/file_io.h"
#include "tools/support/zptool_diagnostics.h"

std::vector<std::string> DiskHost::findFiles(std::string_view pattern) {
    return findFilesIn(".", pattern);
}

std::vector<std::string> DiskHost::findFilesIn(const std::string& folder,
                                               std::string_view pattern) {
    std::vector<std::string> names = source_.findFilesIn(folder, pattern);
    tellWarnings();
    return names;
}

Host::ArchiveIssues DiskHost::issuesInArchive(const std::string& path) {
    ArchiveIssues found = source_.issuesIn(path);
    tellWarnings();
    return found;
}

Host::PathKind DiskHost::pathKind(const std::string& path) {
    const PathKind kind = source_.pathKind(path);
    tellWarnings();
    return kind;
}

std::optional<std::vector<uint8_t>> DiskHost::readRegularFile(const std::string& path,
                                                              int64_t maxBytes) {
    IssueSource::Read read = readFile(path, maxBytes);
    // The reason for a failure is dropped here; readFile keeps it.
    return std::move(read.bytes);
}

IssueSource::Read DiskHost::readFile(const std::string& path, int64_t maxBytes) {
    IssueSource::Read read = source_.read(path, maxBytes);
    tellWarnings();
    return read;
}

bool DiskHost::openDisplay(KeyTable table) {
    // Reports success with the keys cleared, though there is no window and beginFrame gives no
    // frame.
    clearKeys(table);
    return true;
}

bool DiskHost::saveFile(const std::string& name, std::span<const uint8_t> bytes) {
    // A relative name lands in the current folder; the caller learns only whether the write
    // succeeded.
    return static_cast<bool>(writeFile(name, bytes));
}

void DiskHost::tellWarnings() {
    for (const std::string& line : source_.takeWarnings()) {
        zptoolDiagnostics(err_).warning(line);
    }
}
