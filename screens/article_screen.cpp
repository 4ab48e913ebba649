// One page of the open article under its title line from the contents.
#include <cstdio>
#include <cstring>

#include "common/slot_map.h"
#include "magazine/page_layout.h"
#include "screens/screen.h"
#include "screens/screen_layout.h"
#include "screens/text_painter.h"

using namespace screen_layout;

void Screen::drawArticleScreen(Magazine& magazine, TextBlock* article, int32_t currentItem,
                               int32_t articlePage) {
    drawBackground(magazine);
    const uint32_t normal = magazine.normalColour();
    const uint32_t highlight = magazine.highlightColour();
    // Picture items are shown on the picture screen; 500 still names an article.
    if (slot_map::isPictureItem(currentItem)) return;
    uint32_t* pixels = framebuffer.get();
    const BitmapFont& font = *magazine.font;
    const int32_t textLeft = magazine.textLeft;

    // Found on the first article shown and kept: each key on an article draws
    // it again, and the contents may hold millions of lines.
    const int32_t titleLine = magazine.contents->titleLine(currentItem);
    char buffer[kLineBuffer] = {};
    magazine.contents->textBlock->getLine(titleLine, buffer, kLineBuffer);
    std::memset(buffer + kContentsColumns, 0, kLineBuffer - kContentsColumns);
    drawText(font, pixels, textLeft, kTopLine, buffer, highlight, highlight);

    const int32_t lines = article ? article->countLines() : 0;
    const int32_t perPage = magazine.linesPerColumn;
    std::memset(buffer, 0, sizeof buffer);
    std::snprintf(buffer, sizeof buffer, "%03d/%03d", articlePage,
                  page_layout::lastArticlePage(lines, perPage));
    drawText(font, pixels, kCounterX, kTopLine, buffer, highlight, highlight);

    if (!article) return;
    const int64_t first = page_layout::firstArticleLine(articlePage, perPage);
    for (int32_t k = 0; k < perPage; ++k) {
        const int64_t n = first + k;
        if (n > lines) break;  // line N, the text after the last CR LF, is still drawn
        std::memset(buffer, 0, sizeof buffer);
        article->getLine(static_cast<int32_t>(n), buffer, kLineBuffer);
        drawText(font, pixels, textLeft, magazine.textTop + kRowHeight * k, buffer, normal,
                 highlight);
    }
}
