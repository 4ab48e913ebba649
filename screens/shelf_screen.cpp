/*
 * Turns issues into shelf cards, paints one screenful of them into a 640x480 buffer, and finds the
 * entry under a point. makeShelfCard does the heavy work, averaging the title picture through its
 * palette and turning the title into an ink mask, so that drawShelfScreen only copies pixels and
 * tints masks. Drawing and shelfEntryAt share the grid constants, so the entry found at a point is
 * the one drawn there as long as both get the same firstRow and number of cards.
 */
#include "screens/shelf_screen.h"

#include <algorithm>

#include "common/screen_size.h"
#include "common/slot_map.h"
#include "magazine/palette_colour.h"

namespace {

constexpr int32_t kScale = kScreenWidth / kThumbnailWidth;  // 5, the same both ways
// makeShelfCard uses the one factor for both axes, so a thumbnail size that breaks the shared
// ratio has to stop the build.
static_assert(kScreenHeight / kThumbnailHeight == kScale);

constexpr int32_t kCellWidth = kScreenWidth / kShelfColumns;
constexpr int32_t kCellHeight = 144;
constexpr int32_t kGridTop = 12;
constexpr int32_t kTitleGap = 6;
// 12 + 3 * 144 + 8 = 452, so the 16 rows of footer end at 468, inside the 480 of the screen.
constexpr int32_t kFooterTop = kGridTop + kShelfRows * kCellHeight + 8;

// Fixed colours, so that every issue's title reads on the shelf whatever its palette.
constexpr uint32_t kShelfBackground = 0x00101830;
constexpr uint32_t kFrame = 0x00404860;
constexpr uint32_t kSelectedFrame = 0x00FFFF55;
constexpr uint32_t kTitleInk = 0x00B8B8C8;
constexpr uint32_t kSelectedTitleInk = 0x00FFFF55;
constexpr uint32_t kFooterInk = 0x00B8B8C8;
constexpr uint32_t kMoreMark = 0x00808898;

void fillRect(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, kScreenWidth), y1 = std::min(y1, kScreenHeight);
    for (int32_t y = y0; y < y1; ++y)
        std::fill(frame + y * kScreenWidth + x0, frame + y * kScreenWidth + x1, colour);
}

// A frame `thickness` pixels wide just outside the rectangle.
void frameRect(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t thickness,
               uint32_t colour) {
    // The top and bottom strips take the corners and the side strips only the rows between, so no
    // pixel of the rectangle itself is touched.
    fillRect(frame, x0 - thickness, y0 - thickness, x1 + thickness, y0, colour);
    fillRect(frame, x0 - thickness, y1, x1 + thickness, y1 + thickness, colour);
    fillRect(frame, x0 - thickness, y0, x0, y1, colour);
    fillRect(frame, x1, y0, x1 + thickness, y1, colour);
}

void drawMask(uint32_t* frame, const TextMask& mask, int32_t left, int32_t top, uint32_t colour) {
    for (int32_t y = 0; y < kGlyphHeight; ++y) {
        const int32_t py = top + y;
        if (py < 0 || py >= kScreenHeight) continue;
        for (int32_t x = 0; x < mask.width; ++x) {
            const int32_t px = left + x;
            if (px < 0 || px >= kScreenWidth) continue;
            if (mask.ink[static_cast<size_t>(y * mask.width + x)]) {
                frame[py * kScreenWidth + px] = colour;
            }
        }
    }
}

// A small triangle pointing up or down, centred on x: more issues that way.
void drawMoreMark(uint32_t* frame, int32_t centre, int32_t tip, int32_t direction) {
    // Row r is 2r + 1 pixels wide, 1 to 9, growing away from the tip: direction +1 puts the tip on
    // top, -1 at the bottom.
    for (int32_t row = 0; row < 5; ++row) {
        const int32_t y = tip + direction * row;
        fillRect(frame, centre - row, y, centre + row + 1, y + 1, kMoreMark);
    }
}

}  // namespace

TextMask textMask(const BitmapFont& font, std::string_view text, int32_t maxChars) {
    TextMask mask;
    // A negative maxChars has to become 0 before the cast; as a size_t it would be huge and cut
    // nothing.
    const auto count = static_cast<int32_t>(
        std::min<size_t>(text.size(), static_cast<size_t>(std::max(maxChars, 0))));
    mask.width = count * 8;
    mask.ink.assign(static_cast<size_t>(mask.width) * kGlyphHeight, 0);
    for (int32_t i = 0; i < count; ++i) {
        const auto c = static_cast<uint8_t>(text[static_cast<size_t>(i)]);
        // A skipped glyph still keeps its 8 blank columns, so the characters after it stay in
        // place.
        if ((c + 1) * 16 > font.glyphBytes) continue;
        for (int32_t row = 0; row < kGlyphHeight; ++row) {
            const uint8_t bits = font.glyphs[c * 16 + row];
            for (int32_t k = 0; k < 8; ++k) {
                if (bits & (0x80 >> k))
                    mask.ink[static_cast<size_t>(row * mask.width + i * 8 + k)] = 1;
            }
        }
    }
    return mask;
}

ShelfCard makeShelfCard(const Magazine& magazine) {
    ShelfCard card;
    // Full size and black from the start: drawShelfScreen copies all 128x96 pixels of a card
    // without looking at the vector's size.
    card.thumbnail.assign(size_t{kThumbnailWidth} * kThumbnailHeight, 0);
    const Archive& archive = *magazine.archive;
    const int32_t slot = archive.findTitlePictureSlot();
    const uint8_t* picture = archive.fixedSlotData(slot, kPictureBytes);
    const uint8_t* palette = archive.fixedSlotData(
        static_cast<int32_t>(slot_map::titlePaletteSlot(slot)), kPaletteBytes);
    // The title screen reads a missing picture or palette as zeros: black.
    if (picture && palette) {
        uint32_t colours[256];
        for (int i = 0; i < 256; ++i) colours[i] = paletteColour(palette + 3 * i);
        for (int32_t ty = 0; ty < kThumbnailHeight; ++ty) {
            for (int32_t tx = 0; tx < kThumbnailWidth; ++tx) {
                uint32_t r = 0, g = 0, b = 0;
                for (int32_t y = ty * kScale; y < (ty + 1) * kScale; ++y) {
                    const uint8_t* row = picture + y * kScreenWidth + tx * kScale;
                    for (int32_t x = 0; x < kScale; ++x) {
                        const uint32_t colour = colours[row[x]];
                        r += colour >> 16 & 0xFF, g += colour >> 8 & 0xFF, b += colour & 0xFF;
                    }
                }
                // Adding half of 25 before dividing rounds to the nearest: a sum of 37 gives 49 /
                // 25 = 1, 38 gives 50 / 25 = 2. The largest sum, 25 * 255, gives 255, so no
                // channel spills into its neighbour.
                constexpr uint32_t kCount = kScale * kScale;
                card.thumbnail[static_cast<size_t>(ty * kThumbnailWidth + tx)] =
                    (r + kCount / 2) / kCount << 16 | (g + kCount / 2) / kCount << 8 |
                    (b + kCount / 2) / kCount;
            }
        }
    }
    // At most 16 characters of 8 pixels, so a title is never wider than its thumbnail and centring
    // never moves it left of it.
    card.title = textMask(*magazine.font, magazine.title, kThumbnailWidth / 8);
    return card;
}

void drawShelfScreen(uint32_t* frame, const ShelfView& view) {
    fillRect(frame, 0, 0, kScreenWidth, kScreenHeight, kShelfBackground);
    const size_t first = static_cast<size_t>(std::max(view.firstRow, 0)) * kShelfColumns;
    for (size_t i = first; i < view.cards.size() && i < first + kShelfColumns * kShelfRows; ++i) {
        const auto place = static_cast<int32_t>(i - first);
        const int32_t left =
            (place % kShelfColumns) * kCellWidth + (kCellWidth - kThumbnailWidth) / 2;
        const int32_t top = kGridTop + (place / kShelfColumns) * kCellHeight + 4;
        const ShelfCard& card = view.cards[i];
        const bool selected = i == view.selected;
        // This copy is not clipped; the layout keeps it inside, with the last thumbnail ending at
        // column 624 and row 400.
        for (int32_t y = 0; y < kThumbnailHeight; ++y) {
            std::copy_n(card.thumbnail.data() + y * kThumbnailWidth, kThumbnailWidth,
                        frame + (top + y) * kScreenWidth + left);
        }
        frameRect(frame, left, top, left + kThumbnailWidth, top + kThumbnailHeight,
                  selected ? 3 : 1, selected ? kSelectedFrame : kFrame);
        drawMask(frame, card.title, left + (kThumbnailWidth - card.title.width) / 2,
                 top + kThumbnailHeight + kTitleGap, selected ? kSelectedTitleInk : kTitleInk);
    }
    const auto rows = static_cast<int32_t>((view.cards.size() + kShelfColumns - 1) / kShelfColumns);
    if (view.firstRow > 0) drawMoreMark(frame, kScreenWidth - 10, 3, +1);
    if (view.firstRow + kShelfRows < rows)
        drawMoreMark(frame, kScreenWidth - 10, kScreenHeight - 4, -1);
    if (view.footer) {
        drawMask(frame, *view.footer, (kScreenWidth - view.footer->width) / 2, kFooterTop,
                 kFooterInk);
    }
}

std::optional<size_t> shelfEntryAt(ScreenPoint point, int32_t firstRow, size_t count) {
    // Checked before dividing: -1 / 160 is 0 in C++, which would put a point left of the grid into
    // the first column.
    if (point.x < 0 || point.x >= kScreenWidth || point.y < kGridTop ||
        point.y >= kGridTop + kShelfRows * kCellHeight) {
        return std::nullopt;
    }
    // In 64 bits, so that a large firstRow times 4 cannot overflow.
    const int64_t row = int64_t{std::max(firstRow, 0)} + (point.y - kGridTop) / kCellHeight;
    const int64_t entry = row * kShelfColumns + point.x / kCellWidth;
    if (static_cast<uint64_t>(entry) >= count) return std::nullopt;
    return static_cast<size_t>(entry);
}
