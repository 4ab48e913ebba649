// The table of contents: two columns of contents lines, the title, the page
// counter and the inverted bar over the selected line.
#include <cstdio>
#include <cstring>

#include "magazine/page_layout.h"
#include "screens/contents_columns.h"
#include "screens/screen.h"
#include "screens/screen_layout.h"
#include "screens/text_painter.h"

using namespace screen_layout;

void Screen::drawContentsScreen(Magazine& magazine, int32_t contentsPage, int32_t selectedLine) {
    drawBackground(magazine);
    const uint32_t normal = magazine.normalColour();
    const uint32_t highlight = magazine.highlightColour();
    const BitmapFont& font = *magazine.font;
    ContentsList& contents = *magazine.contents;
    const int32_t textLeft = magazine.textLeft;
    const int32_t textTop = magazine.textTop;
    uint32_t* pixels = framebuffer.get();

    drawText(font, pixels, textLeft, kTopLine, magazine.title, highlight, highlight);

    const int32_t lines = contents.textBlock->countLines();
    const int32_t perColumn = magazine.linesPerColumn;
    char buffer[kLineBuffer] = {};
    std::snprintf(buffer, sizeof buffer, "%03d/%03d", contentsPage,
                  page_layout::lastContentsPage(lines, perColumn));
    drawText(font, pixels, kCounterX, kTopLine, buffer, highlight, highlight);

    // Column 0 is the left one; the right column ends where the left one did.
    for (int32_t column = 0; column < 2; ++column) {
        const int64_t first = page_layout::firstContentsLine(contentsPage, column, perColumn);
        const int32_t x = textLeft + column * kContentsColumnWidth;
        for (int32_t k = 0; k < perColumn; ++k) {
            const int64_t n = first + k;
            if (n >= lines) break;
            const int32_t y = textTop + kRowHeight * k;
            std::memset(buffer, 0, sizeof buffer);
            contents.textBlock->getLine(static_cast<int32_t>(n), buffer, kLineBuffer);
            // Only the visible part: the item number from column 40 on never shows.
            std::memset(buffer + kContentsColumns, 0, kLineBuffer - kContentsColumns);
            drawText(font, pixels, x, y, buffer, normal, highlight);
            if (n == selectedLine) invertRect(x, y, x + kContentsColumnWidth, y + kRowHeight);
        }
    }
}
