#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/shelf_candidates.h"
#include "common/keys.h"
#include "common/screen_size.h"
#include "magazine/bitmap_font.h"
#include "screens/shelf_screen.h"

class Host;

// One issue on the shelf.
struct ShelfEntry {
    std::string path;
    std::string title;  // code page bytes, as the issue stores it
};

// The issues found, in shelf order, and where the selection stands: what the
// shelf screen shows and its keys change.
class Shelf {
  public:
    // Reads each candidate through the host, keeps those that are issues (each
    // read once; only its thumbnail and title stay), orders them
    // (magazine/issue_order.h) and counts the others.
    static Shelf load(Host& host, std::span<const ShelfCandidate> candidates);

    std::vector<ShelfEntry> entries;
    // The candidates that are not issues.
    int32_t notIssues = 0;
    size_t selected = 0;
    int32_t firstRow = 0;

    // What a key on the shelf asks of the reader: nothing, to show the
    // selection it moved, to open the selected issue, to quit.
    enum class Step { None, Moved, Open, Quit };
    // Acts on at most one key, in the navigation's key order: Left and Right
    // the previous and next entry, Up and Down a row (to the last entry when the
    // row below is shorter), Enter opens, Escape quits; the wheel moves by rows.
    // A click on an entry (`point`, where it landed) selects and opens it; a
    // click elsewhere and the back buttons do nothing, so that no click quits.
    // The table is cleared after a key was taken; notches and the pointer's
    // presses are cleared always, so none is left for the issue opened.
    Step navigate(KeyTable keys, std::optional<ScreenPoint> point = std::nullopt);

    // The shelf screen into the 640x480 framebuffer.
    void draw(uint32_t* framebuffer) const;

    // "Zephyrine shelf: 12 issues".
    std::string caption() const;
    // "2 files are not issues", "1 file is not an issue", or empty.
    std::string footer() const;
    // Each entry's card: its thumbnail and its title's ink.
    std::span<const ShelfCard> cards() const { return cards_; }
    // The first issue's font, for the shelf's own text (the footer, F1).
    BitmapFont font() const {
        return BitmapFont(fontBytes_.data(), static_cast<int32_t>(fontBytes_.size()));
    }

  private:
    std::vector<ShelfCard> cards_;  // one per entry
    std::vector<uint8_t> fontBytes_;
    TextMask footerMask_;

    void select(size_t entry);
};
