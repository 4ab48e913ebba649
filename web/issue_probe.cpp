#include "web/issue_probe.h"

#include "magazine/archive.h"

std::string issueProblem(const std::string& path) {
    const Archive archive(path);
    const int64_t size = archive.ripper ? archive.ripper->fileSize : 0;
    if (size <= 0) return "the file is empty or could not be read";
    if (size < 8)
        return "the file is too short to hold an issue's trailer (" + std::to_string(size) +
               " bytes)";
    if (archive.dataStart < 0 || archive.dataStart > size - 8) {
        return "its trailer puts the data block outside the file";
    }
    if (archive.directorySize < 8 || (archive.directorySize - 8) % 8 != 0) {
        return "its trailer names no directory of slots";
    }
    if (archive.directoryStart < 0 || archive.directoryStart > size - 8) {
        return "its trailer puts the directory outside the file";
    }
    return {};
}
