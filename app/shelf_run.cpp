#include "app/shelf_run.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <span>
#include <string_view>

#include "app/navigation.h"
#include "app/reader_session.h"
#include "common/content_key.h"
#include "common/host.h"
#include "magazine/issue_verdict.h"

namespace {

constexpr int64_t kMaxOpenedIssueBytes = INT32_MAX;

std::string lowerCase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

ReadingPosition positionOf(const Navigation& navigation) {
    return {navigation.currentItem, navigation.articlePage, navigation.selectedLine};
}

}  // namespace

ShelfRun::ShelfRun(Host& host, std::span<const std::string> paths)
    : shelf(Shelf::load(host, gatherShelfCandidates(host, paths))), host_(host) {
    const Host::StateFile file =
        host_.readStateFile(kPositionsFileName, ReadingPositions::kMaxFileBytes);
    if (file.outcome == Host::StateFile::Outcome::Missing) return;
    std::string reason = file.reason;
    if (file.outcome == Host::StateFile::Outcome::Read) {
        ReadingPositions::Parsed parsed = ReadingPositions::parse(file.bytes);
        if (parsed.positions) {
            positions_ = std::move(*parsed.positions);
            return;
        }
        reason = parsed.reason;
    }
    positionsWritable_ = host_.setStateFileAside(kPositionsFileName, reason);
}

std::unique_ptr<ReaderSession> ShelfRun::openSelected() {
    if (shelf.selected >= shelf.entries.size()) return nullptr;
    const std::string& path = shelf.entries[shelf.selected].path;
    const std::optional<std::vector<uint8_t>> bytes =
        host_.readRegularFile(path, kMaxOpenedIssueBytes);
    if (!bytes) return nullptr;
    auto archive = std::make_unique<Archive>(std::make_unique<Ripper>(*bytes));
    if (!IssueVerdict::of(*archive, IssueNeed::Slots).isIssue()) return nullptr;
    openKey_ = contentKey(*bytes);
    auto session = std::make_unique<ReaderSession>(std::move(archive));
    written_ = positionOf(session->navigation);
    const std::optional<ReadingPosition> kept = positions_.find(openKey_);
    if (kept && kept->item != 0 && positionFits(session->magazine, *kept)) {
        Navigation& navigation = session->navigation;
        openItem(session->magazine, navigation, kept->item);
        navigation.articlePage = kept->page;
        navigation.selectedLine = kept->line;
        const int32_t perColumn = session->magazine.linesPerColumn;
        if (perColumn > 0) navigation.contentsPage = kept->line / (2 * perColumn);
        navigation.dirty = 1;
        written_ = *kept;
    }
    return session;
}

void ShelfRun::record(const ReaderSession& session, bool leaving) {
    const ReadingPosition now = positionOf(session.navigation);
    if (now.item == 0 || now == written_) return;
    if (!leaving && now.item == written_.item && now.page == written_.page) return;
    written_ = now;
    positions_.remember(openKey_, now);
    if (!positionsWritable_) return;
    const std::string text = positions_.serialise();
    host_.writeStateFile(kPositionsFileName,
                         std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::optional<std::vector<uint8_t>> ShelfRun::moduleFor(const std::string& issuePath) {
    const std::filesystem::path issue(issuePath);
    const std::string folder = issue.parent_path().string();
    const auto find = [&](std::string_view pattern) {
        return folder.empty() ? host_.findFiles(pattern) : host_.findFilesIn(folder, pattern);
    };
    const std::string own = lowerCase(issue.stem().string() + ".xm");
    std::vector<std::string> modules = find("*.xm");
    auto chosen = std::find_if(modules.begin(), modules.end(),
                               [&](const std::string& name) { return lowerCase(name) == own; });
    if (chosen == modules.end()) {
        modules = find("zp*.xm");
        chosen = modules.begin();
    }
    if (chosen == modules.end()) return std::nullopt;
    return host_.readRegularFile(
        folder.empty() ? *chosen : (std::filesystem::path(folder) / *chosen).string(),
        kMaxModuleBytes);
}
