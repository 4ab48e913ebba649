/*
 * Loads the issues among the candidates into a sorted shelf, then moves a selection over them and
 * draws them. `load` fills `entries` and `cards_` in the same order, so one index serves both.
 * `navigate` turns keys and clicks into a `Step` for the caller to carry out, and changes the
 * selection through `select`, which also keeps its row within the rows shown.
 */
#include "app/shelf.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/actions.h"
#include "common/host.h"
#include "common/message_catalogue.h"
#include "common/message_format.h"
#include "common/slot_map.h"
#include "magazine/issue_order.h"
#include "magazine/issue_verdict.h"
#include "magazine/magazine.h"

Shelf Shelf::load(Host& host, std::span<const ShelfCandidate> candidates) {
    Shelf shelf;
    std::vector<ShelfEntry> found;
    std::vector<ShelfCard> cards;
    std::vector<IssueOrderKey> keys;
    for (const ShelfCandidate& candidate : candidates) {
        if (!candidate.notAnIssue.empty()) {
            ++shelf.notIssues;
            continue;
        }
        std::optional<std::vector<uint8_t>> bytes =
            host.readRegularFile(candidate.path, kMaxIssueBytes);
        std::unique_ptr<Archive> archive;
        if (bytes) archive = std::make_unique<Archive>(std::make_unique<Ripper>(*bytes));
        bytes.reset();
        // An unreadable file leaves `archive` null, and testing that first keeps the verdict from
        // dereferencing it.
        if (!archive || !IssueVerdict::of(*archive, kNeedToShow).isIssue()) {
            ++shelf.notIssues;
            continue;
        }
        const Magazine magazine(std::move(archive));
        // The glyphs are copied because `magazine` ends with this pass of the loop, while the
        // shelf's font is needed for as long as the shelf.
        if (shelf.fontBytes_.empty()) {
            const BitmapFont& font = *magazine.font;
            shelf.fontBytes_.assign(font.glyphs, font.glyphs + font.glyphBytes);
        }
        found.push_back({candidate.path, magazine.title});
        cards.push_back(makeShelfCard(magazine));
        keys.push_back({titleNumber(magazine.title), candidate.name});
    }
    // The three lists were filled together, so an index into `keys` also finds the entry and its
    // card.
    for (const size_t index : sortIssues(keys)) {
        shelf.entries.push_back(std::move(found[index]));
        shelf.cards_.push_back(std::move(cards[index]));
    }
    // Made last, since the footer's text needs the final count and the font. It is not remade if
    // `notIssues` changes later.
    shelf.footerMask_ = textMask(shelf.font(), shelf.footer(), kScreenWidth / 8);
    return shelf;
}

Shelf::Step Shelf::navigate(KeyTable keys, std::optional<ScreenPoint> point) {
    bool clicked = false;
    // Goes through all pointer buttons even after a hit, so that no press stays in the table.
    for (const ActionKey& key : actionKeys()) {
        if (!key.pointerButton() || !keys[key.virtualKey]) continue;
        keys[key.virtualKey] = 0;
        if (key.action != Action::Click || !point) continue;
        if (const std::optional<size_t> entry = shelfEntryAt(*point, firstRow, entries.size())) {
            select(*entry);
            clicked = true;
        }
    }
    if (clicked) {
        clearKeys(keys);
        return Step::Open;
    }
    // A wheel notch becomes an arrow key press and then takes its turn in the key order below.
    for (const Action notch : {Action::ScrollUp, Action::ScrollDown}) {
        const int key = actionVirtualKey(notch);
        if (keys[key]) {
            keys[key] = 0;
            keys[actionVirtualKey(notch == Action::ScrollUp ? Action::MoveUp : Action::MoveDown)] =
                1;
        }
    }
    for (const int key : navigationKeyOrder()) {
        if (!keys[key]) continue;
        clearKeys(keys);
        const size_t count = entries.size();
        if (key == actionVirtualKey(Action::Open)) return count ? Step::Open : Step::None;
        if (key == actionVirtualKey(Action::Back)) return Step::Quit;
        // Also keeps `count - 1` below from wrapping round at zero.
        if (count == 0) return Step::None;
        const size_t columns = kShelfColumns;
        const size_t before = selected;
        if (key == actionVirtualKey(Action::MoveRight) && selected + 1 < count)
            select(selected + 1);
        if (key == actionVirtualKey(Action::MoveLeft) && selected > 0) select(selected - 1);
        if (key == actionVirtualKey(Action::MoveUp) && selected >= columns)
            select(selected - columns);
        // Compares rows, so Down works while any row lies below. With 4 columns and 10 entries, 7
        // is in row 1 and the last row is 2: the target 11 is cut to 9.
        if (key == actionVirtualKey(Action::MoveDown) &&
            selected / columns < (count - 1) / columns) {
            select(std::min(selected + columns, count - 1));
        }
        return selected != before ? Step::Moved : Step::None;
    }
    return Step::None;
}

// Scrolls by no more than it takes to show the entry's row: with 3 rows shown from row 0, an entry
// in row 3 makes `firstRow` 1. The caller must pass an index within `entries`.
void Shelf::select(size_t entry) {
    selected = entry;
    const auto row = static_cast<int32_t>(entry / kShelfColumns);
    if (row < firstRow) firstRow = row;
    if (row >= firstRow + kShelfRows) firstRow = row - kShelfRows + 1;
}

void Shelf::draw(uint32_t* framebuffer) const {
    drawShelfScreen(
        framebuffer,
        ShelfView{
            .cards = cards_, .selected = selected, .firstRow = firstRow, .footer = &footerMask_});
}

std::string Shelf::caption() const {
    // The count is passed twice: first to choose singular or plural, then to fill in {0}.
    return formatMessage(
        P_("Zephyrine shelf: {0} issue", "Zephyrine shelf: {0} issues", entries.size()),
        entries.size());
}

std::string Shelf::footer() const {
    if (notIssues == 0) return {};
    return formatMessage(P_("{0} file is not an issue", "{0} files are not issues",
                            static_cast<uint64_t>(notIssues)),
                         notIssues);
}
