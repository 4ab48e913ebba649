/*
 * Rejects a file without readable bytes first, then lets IssueVerdict judge the archive; no value
 * means no objection.
 */
#include "web/issue_probe.h"

#include "magazine/archive.h"
#include "magazine/issue_verdict.h"

std::optional<std::string> issueProblem(const std::string& path) {
    const Archive archive(path);
    const int64_t size = archive.ripper ? archive.ripper->fileSize : 0;
    if (size <= 0) return "the file is empty or could not be read";
    return IssueVerdict::of(archive, kNeedToReport).reason();
}
