#include "app/issue_discovery.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "magazine/issue_order.h"
#include "magazine/issue_verdict.h"

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

std::optional<std::string> pickIssueFile(std::span<const std::string> entries,
                                         const std::function<bool(const std::string&)>& isIssue) {
    // Only the first entry is compared: the next one is judged like any other.
    if (!entries.empty() && equalsIgnoringCase(entries[0], kReaderFileName)) {
        entries = entries.subspan(1);
    }
    // A file of the same pattern that is no issue (an empty zp00.exe, a copy cut
    // short) would otherwise open as an empty window and hide the issue after it.
    for (const std::string& entry : entries) {
        if (isIssue(entry)) return entry;
    }
    return std::nullopt;
}

ArchiveIssue firstIssueInArchive(Host& host, const std::string& archive,
                                 const Host::ArchiveIssues& inside) {
    ArchiveIssue best;
    if (!inside.refusal.empty()) {
        best.whyNone = "refused: " + inside.refusal;
        return best;
    }
    // Each member is read once, and only the best so far is kept.
    IssueOrderKey bestKey;
    std::vector<std::string> reasons;
    const auto shown = [&](const std::string& member) {
        const bool through =
            member.size() > archive.size() + 1 && member.compare(0, archive.size(), archive) == 0;
        return through ? member.substr(archive.size() + 1) : member;
    };
    for (const Host::ArchiveIssues::Member& member : inside.members) {
        if (!member.refusal.empty()) {
            reasons.push_back(shown(member.path) + ": " + member.refusal);
            continue;
        }
        std::optional<std::vector<uint8_t>> bytes =
            host.readRegularFile(member.path, kMaxIssueBytes);
        if (!bytes) {
            reasons.push_back(shown(member.path) + ": cannot be read");
            continue;
        }
        auto issue = std::make_unique<Archive>(std::make_unique<Ripper>(*bytes));
        bytes.reset();
        if (const std::optional<std::string> why = IssueVerdict::of(*issue, kNeedToShow).reason()) {
            reasons.push_back(shown(member.path) + ": not an issue file: " + *why);
            continue;
        }
        IssueOrderKey key{titleNumber(issueTitle(*issue)), member.path};
        if (best.archive && !issueBefore(key, bestKey)) continue;
        best.archive = std::move(issue);
        bestKey = std::move(key);
    }
    if (best.archive) {
        best.path = bestKey.name;
        return best;
    }
    // Each member's reason, the first few of many: the line stays a line.
    constexpr size_t kReasonsShown = 10;
    best.whyNone = "an archive with no zp*.exe issue inside";
    for (size_t i = 0; i < reasons.size() && i < kReasonsShown; ++i) {
        best.whyNone += (i ? "; " : ": ") + reasons[i];
    }
    if (reasons.size() > kReasonsShown) {
        best.whyNone += "; and " + std::to_string(reasons.size() - kReasonsShown) + " more";
    }
    return best;
}
