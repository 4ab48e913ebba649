/*
 * Judges an archive's trailer once, in of(), and keeps the result beside the three sizes it was
 * judged by. reason() can therefore word the problem with its numbers later, without going back to
 * the archive.
 */
#include "magazine/issue_verdict.h"

#include "magazine/archive.h"

IssueVerdict IssueVerdict::of(const Archive& archive, IssueNeed need) {
    IssueVerdict verdict;
    // Without a ripper there is no file to measure, so it counts as 0 bytes long.
    const int64_t size = archive.ripper ? int64_t{archive.ripper->fileSize} : 0;
    verdict.fileSize_ = size;
    verdict.appendedSize_ = archive.appendedSize;
    verdict.directorySize_ = archive.directorySize;
    verdict.problem_ = trailerProblem(size, archive.appendedSize, archive.directorySize, need);
    return verdict;
}

std::optional<std::string> IssueVerdict::reason() const {
    switch (problem_) {
        case Problem::None:
            return std::nullopt;
        case Problem::TooShort:
            return "the file is too short to hold a trailer (" + std::to_string(fileSize_) +
                   " bytes)";
        case Problem::DataOutside:
            return "its trailer puts the data block outside the file (appended size " +
                   std::to_string(appendedSize_) + ")";
        case Problem::DirectorySize:
            return "its directory size " + std::to_string(directorySize_) +
                   " is not 8 plus a multiple of 8";
        case Problem::DirectoryOutside:
            return "its trailer puts the directory outside the file (directory size " +
                   std::to_string(directorySize_) + ")";
        case Problem::NoSlots:
            return "its directory holds no slot";
    }
    // Reached only when problem_ matches none of the cases above.
    return std::nullopt;
}
