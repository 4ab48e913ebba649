/*
 * Opens issues from a shelf and keeps a reading position for each in a state file that other
 * readers may write too. The constructor loads the positions. openSelected takes in newer ones
 * from the file and sets openKey_ and written_, which record relies on, so record must be given
 * the session openSelected last returned. Writing goes through a host callback that merges with
 * the file's current content first.
 */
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

// The shelf member is declared before host_ and so is initialised first; it must be built from the
// parameter, not from host_.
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
    // When this is false, positions are still remembered in memory, but the file is neither merged
    // from nor written.
    positionsWritable_ = host_.setStateFileAside(kPositionsFileName, reason);
}

std::unique_ptr<ReaderSession> ShelfRun::openSelected() {
    // Also catches an empty shelf, where index 0 is already past the end.
    if (shelf.selected >= shelf.entries.size()) return nullptr;
    const std::string& path = shelf.entries[shelf.selected].path;
    const std::optional<std::vector<uint8_t>> bytes = host_.readRegularFile(path, kMaxIssueBytes);
    if (!bytes) return nullptr;
    auto archive = std::make_unique<Archive>(std::make_unique<Ripper>(*bytes));
    if (!IssueVerdict::of(*archive, kNeedToShow).isIssue()) return nullptr;
    // Set only once the file is known to be an issue, so a failed open leaves the previous key and
    // position in place. The key comes from the bytes, not the path, so a renamed file finds its
    // position again.
    openKey_ = contentKey(*bytes);
    mergeFilePositions();
    auto session = std::make_unique<ReaderSession>(std::move(archive));
    // The baseline that record compares with; the kept position replaces it only if the session
    // could be opened there.
    written_ = positionOf(session->navigation);
    const std::optional<ReadingPosition> kept = positions_.find(openKey_);
    if (kept && openPosition(*session, *kept)) written_ = *kept;
    return session;
}

void ShelfRun::record(const ReaderSession& session, bool leaving) {
    const ReadingPosition now = positionOf(session.navigation);
    const bool changed = now.item != 0 && now != written_ &&
                         (leaving || now.item != written_.item || now.page != written_.page);
    if (changed) {
        // Updated even if the write below fails; unwritten_ is what makes leaving try again
        // without a new change.
        written_ = now;
        positions_.remember(openKey_, now, host_.unixTimeMs());
    } else if (!(leaving && unwritten_)) {
        return;
    }
    if (positionsWritable_) unwritten_ = !writePositions();
}

void ShelfRun::mergeFilePositions() {
    if (!positionsWritable_) return;
    const Host::StateFile file =
        host_.readStateFile(kPositionsFileName, ReadingPositions::kMaxFileBytes);
    if (file.outcome != Host::StateFile::Outcome::Read) return;
    // One that cannot be used now is told of at the next write.
    if (const ReadingPositions::Parsed parsed = ReadingPositions::parse(file.bytes);
        parsed.positions) {
        positions_.mergeFrom(*parsed.positions);
    }
}

bool ShelfRun::writePositions() {
    const auto merge = [this](const Host::StateFile& current) {
        Host::StateMerge merged;
        if (current.outcome == Host::StateFile::Outcome::Unreadable) {
            merged.refusal = current.reason;
            return merged;
        }
        if (current.outcome == Host::StateFile::Outcome::Read) {
            ReadingPositions::Parsed parsed = ReadingPositions::parse(current.bytes);
            if (!parsed.positions) {
                // Not what a reader writes: left for whoever made it.
                merged.refusal = parsed.reason;
                return merged;
            }
            // Merges into the kept positions themselves, so entries from the file stay in memory
            // even if the write then fails.
            positions_.mergeFrom(*parsed.positions);
        }
        const std::string text = positions_.serialise();
        merged.bytes.emplace(text.begin(), text.end());
        return merged;
    };
    return host_.updateStateFile(kPositionsFileName, ReadingPositions::kMaxFileBytes, merge) !=
           Host::StateUpdate::NotWritten;
}

std::optional<std::vector<uint8_t>> ShelfRun::moduleFor(const std::string& issuePath) {
    const std::optional<std::string> module = moduleBeside(host_, issuePath);
    if (!module) return std::nullopt;
    return host_.readRegularFile(*module, kMaxModuleBytes);
}
