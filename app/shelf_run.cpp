#include "app/shelf_run.h"

#include <span>

#include "app/module_beside.h"
#include "app/navigation.h"
#include "app/reader_session.h"
#include "common/content_key.h"
#include "common/host.h"
#include "magazine/issue_verdict.h"

namespace {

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
    const std::optional<std::vector<uint8_t>> bytes = host_.readRegularFile(path, kMaxIssueBytes);
    if (!bytes) return nullptr;
    auto archive = std::make_unique<Archive>(std::make_unique<Ripper>(*bytes));
    if (!IssueVerdict::of(*archive, kNeedToShow).isIssue()) return nullptr;
    openKey_ = contentKey(*bytes);
    auto session = std::make_unique<ReaderSession>(std::move(archive));
    written_ = positionOf(session->navigation);
    const std::optional<ReadingPosition> kept = positions_.find(openKey_);
    if (kept && openPosition(*session, *kept)) written_ = *kept;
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
    const std::optional<std::string> module = moduleBeside(host_, issuePath);
    if (!module) return std::nullopt;
    return host_.readRegularFile(*module, kMaxModuleBytes);
}
