// One page of the open article under its title line from the contents.
#include <cstdio>
#include <cstring>

#include "common/slot_map.h"
#include "magazine/magazine.h"
#include "screens/screen_layout.h"

using namespace screen_layout;

void Magazine::drawArticleScreen() {
    drawBackground();
    const uint32_t normal = normalColour();
    const uint32_t highlight = highlightColour();
    // Picture items are shown on the picture screen; 500 still names an article.
    if (slot_map::isPictureItem(currentItem)) return;
    uint32_t* pixels = framebuffer.get();

    // The title is the last contents line that carries this item, else line 0.
    int32_t titleLine = 0;
    for (int32_t j = 0; j < contents->lineCount; ++j) {
        if (contents->itemNumber(j) == currentItem) titleLine = j;
    }
    char buffer[kLineBuffer] = {};
    contents->textBlock->getLine(titleLine, buffer, kLineBuffer);
    std::memset(buffer + kVisibleColumns, 0, kLineBuffer - kVisibleColumns);
    font->drawText(pixels, textLeft, kTopLine, buffer, highlight, highlight);

    const int32_t lines = article ? article->countLines() : 0;
    const int32_t perPage = linesPerColumn;
    std::memset(buffer, 0, sizeof buffer);
    std::snprintf(buffer, sizeof buffer, "%03d/%03d", articlePage,
                  perPage > 0 ? lines / perPage : 0);
    font->drawText(pixels, kCounterX, kTopLine, buffer, highlight, highlight);

    if (!article) return;
    const int64_t first = static_cast<int64_t>(articlePage) * perPage;
    for (int32_t k = 0; k < perPage; ++k) {
        const int64_t n = first + k;
        if (n > lines) break;  // line N, the text after the last CR LF, is still drawn
        std::memset(buffer, 0, sizeof buffer);
        article->getLine(static_cast<int32_t>(n), buffer, kLineBuffer);
        font->drawText(pixels, textLeft, textTop + kRowHeight * k, buffer, normal, highlight);
    }
}
