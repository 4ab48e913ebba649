#include "app/screen_lines.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>

#include "app/navigation.h"
#include "common/screen_size.h"
#include "common/slot_map.h"
#include "magazine/article_text.h"
#include "magazine/magazine.h"
#include "magazine/page_layout.h"
#include "magazine/palette_colour.h"
#include "screens/contents_columns.h"
#include "screens/screen_layout.h"

namespace {

// A row as text: the blanks that pad a row to its width are no words.
std::string trimmedRow(const TextRow& row) {
    std::string text = toUtf8(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The colour the background picture shows most in the box of `width` pixels
// on the row at (x, y), through its palette as the screen draws it: the colour
// the text there stands on. A missing picture or palette reads as zeros, as
// when it is drawn.
uint32_t backgroundBehind(const Magazine& magazine, int32_t x, int32_t y, int32_t width) {
    const Archive& archive = *magazine.archive;
    const uint8_t* picture = archive.fixedSlotData(slot_map::kBackground, kPictureBytes);
    const uint8_t* palette = archive.fixedSlotData(slot_map::kBackgroundPalette, kPaletteBytes);
    std::array<int64_t, 256> counts{};
    const int32_t left = std::max(x, 0);
    const int32_t right = std::min(x + width, kScreenWidth);
    const int32_t top = std::max(y, 0);
    const int32_t bottom = std::min(y + screen_layout::kRowHeight, kScreenHeight);
    for (int32_t row = top; row < bottom; ++row) {
        for (int32_t column = left; column < right; ++column) {
            const int64_t at = static_cast<int64_t>(row) * kScreenWidth + column;
            ++counts[picture ? picture[at] : 0];
        }
    }
    const auto index =
        static_cast<size_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    static constexpr uint8_t kBlack[3] = {};
    return paletteColour(palette ? palette + 3 * index : kBlack);
}

// The text colour most of the row's glyphs are drawn in; blanks draw no ink.
uint32_t inkOf(const Magazine& magazine, const TextRow& row) {
    int64_t highlighted = 0;
    int64_t normal = 0;
    for (const TextCell& cell : row) {
        if (!cell.drawn || cell.c == U' ') continue;
        ++(cell.highlight ? highlighted : normal);
    }
    return highlighted > normal ? magazine.highlightColour() : magazine.normalColour();
}

constexpr int32_t kCellWidth = 8;

// The cells a UTF-8 row of one character a cell takes.
int32_t cellCount(std::string_view text) {
    return static_cast<int32_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Width in pixels of a row's cells, one cell at least.
int32_t rowWidth(const TextRow& row) {
    return static_cast<int32_t>(std::max<size_t>(row.size(), 1)) * kCellWidth;
}

}  // namespace

ScreenLines ScreenLines::of(Magazine& magazine, const Navigation& navigation,
                            const CodePageTable& codePage) {
    using namespace screen_layout;
    ScreenLines screen;
    screen.state = navigation.state;
    screen.titleX = magazine.textLeft;
    screen.titleY = kTopLine;
    // The contents and an article draw their title line all in the highlight colour.
    screen.titleColour = magazine.highlightColour();
    const int32_t perPage = magazine.linesPerColumn;
    const std::string_view issueTitle(magazine.title,
                                      strnlen(magazine.title, Magazine::kTitleBytes));
    switch (navigation.state) {
        case ReaderState::Title:
            screen.title = trimmedRow(layoutLine(issueTitle, codePage).front());
            break;
        case ReaderState::Contents: {
            const TextRow titleRow = layoutLine(issueTitle, codePage).front();
            screen.title = trimmedRow(titleRow);
            screen.titleBackground =
                backgroundBehind(magazine, screen.titleX, screen.titleY, rowWidth(titleRow));
            const int32_t lineCount = magazine.contents->textBlock->countLines();
            screen.page = navigation.contentsPage + 1;
            screen.pages = page_layout::lastContentsPage(lineCount, perPage) + 1;
            for (int32_t column = 0; column < 2; ++column) {
                const int64_t first =
                    page_layout::firstContentsLine(navigation.contentsPage, column, perPage);
                for (int32_t k = 0; k < perPage && first + k < lineCount; ++k) {
                    const auto n = static_cast<int32_t>(first + k);
                    const TextRow row = contentsRow(magazine, n, codePage);
                    Line line{.x = magazine.textLeft + column * kContentsColumnWidth,
                              .y = magazine.textTop + kRowHeight * k,
                              .text = trimmedRow(row),
                              .item = magazine.contents->itemNumber(n),
                              .current = n == navigation.selectedLine};
                    line.colour = inkOf(magazine, row);
                    // The bar spans the column; the line stands on it.
                    line.background =
                        backgroundBehind(magazine, line.x, line.y,
                                         line.current ? kContentsColumnWidth : rowWidth(row));
                    if (line.current) {
                        line.colour = ~line.colour & 0xFFFFFFU;
                        line.background = ~line.background & 0xFFFFFFU;
                    }
                    screen.lines.push_back(std::move(line));
                }
            }
            break;
        }
        case ReaderState::Article: {
            ArticleText article = articleText(magazine, navigation.currentItem, codePage);
            screen.title = std::move(article.title);
            screen.titleBackground =
                backgroundBehind(magazine, screen.titleX, screen.titleY,
                                 std::max<int32_t>(cellCount(screen.title), 1) * kCellWidth);
            screen.page = navigation.articlePage + 1;
            screen.pages = article.lastPage + 1;
            const int64_t first = page_layout::firstArticleLine(navigation.articlePage, perPage);
            for (ArticleLine& line : article.lines) {
                if (line.page != navigation.articlePage) continue;
                // A lone CR or LF inside a stored line starts another row of it
                // on the same screen line: they follow one another there.
                const int32_t y =
                    magazine.textTop + kRowHeight * static_cast<int32_t>(line.storedLine - first);
                screen.lines.push_back({.x = magazine.textLeft,
                                        .y = y,
                                        .text = trimmedRow(line.cells),
                                        .colour = inkOf(magazine, line.cells),
                                        .background = backgroundBehind(magazine, magazine.textLeft,
                                                                       y, rowWidth(line.cells))});
            }
            break;
        }
        case ReaderState::Picture:
            screen.title = itemTitle(magazine, navigation.currentItem, codePage);
            break;
    }
    return screen;
}
