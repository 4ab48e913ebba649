#include "app/navigation.h"

#include <cstdio>
#include <cstring>
#include <span>
#include <utility>

#include "common/actions.h"
#include "common/file_writer.h"
#include "common/slot_map.h"
#include "magazine/magazine.h"
#include "magazine/page_layout.h"
#include "screens/gif_loader.h"

namespace {

bool carriesItem(Magazine& magazine, int32_t line) {
    return magazine.contents->itemNumber(line) != 0;
}

void actOnKey(Magazine& magazine, int key, int& direction, int32_t& quit,
              std::optional<SaveOutcome>* saved) {
    Magazine& m = magazine;
    const int32_t perColumn = m.linesPerColumn;
    switch (m.state) {
        case ReaderState::Title:
            if (key == kVkEscape || key == kVkReturn) m.state = ReaderState::Contents;
            if (key != kVkUp && key != kVkDown && key != kVkS) m.dirty = 1;
            break;
        case ReaderState::Contents:
            if (key == kVkLeft) m.selectedLine -= perColumn, direction = -1;
            if (key == kVkRight) m.selectedLine += perColumn, direction = +1;
            if (key == kVkUp) m.selectedLine -= 1, direction = -1;
            if (key == kVkDown) m.selectedLine += 1, direction = +1;
            if (key == kVkReturn) openSelectedItem(m);
            if (key == kVkEscape) quit = 1;
            if (key != kVkS) m.dirty = 1;
            break;
        case ReaderState::Article: {
            const int32_t lastPage =
                m.article ? page_layout::lastArticlePage(m.article->countLines(), perColumn) : 0;
            if (key == kVkLeft && m.articlePage > 0) m.articlePage -= 1;
            if (key == kVkRight && m.articlePage < lastPage) m.articlePage += 1;
            if (key == kVkReturn) openSelectedItem(m);
            if (key == kVkEscape) m.state = ReaderState::Contents;
            if (key == kVkS) {
                std::optional<SaveOutcome> outcome = saveArticle(m);
                if (saved) *saved = std::move(outcome);
            }
            if (key != kVkUp && key != kVkDown && key != kVkS) m.dirty = 1;
            break;
        }
        case ReaderState::Picture:
            if (key == kVkReturn) openSelectedItem(m);
            if (key == kVkEscape) m.state = ReaderState::Contents;
            if (key != kVkUp && key != kVkDown && key != kVkS) m.dirty = 1;
            break;
    }
}

}  // namespace

void drawScreen(Magazine& magazine) {
    if (!magazine.dirty) return;
    switch (magazine.state) {
        case ReaderState::Title:
            magazine.drawTitleScreen();
            break;
        case ReaderState::Contents:
            magazine.drawContentsScreen();
            break;
        case ReaderState::Article:
            magazine.drawArticleScreen();
            break;
        case ReaderState::Picture:
            magazine.drawPictureScreen();
            break;
    }
    magazine.dirty = 0;
}

void navigate(Magazine& magazine, KeyTable keys, int32_t& quit, std::optional<SaveOutcome>* saved) {
    int direction = +1;
    const int32_t before = magazine.selectedLine;
    bool acted = false;
    for (const int key : navigationKeyOrder()) {
        if (!keys[key]) continue;
        actOnKey(magazine, key, direction, quit, saved);
        clearKeys(keys);
        acted = true;
        break;
    }
    // Only a key moves the selection (or brings the contents up): once the
    // search has left it on an item line, or found none, a search without a
    // key would change nothing, and in a contents list without item lines it
    // would walk every line on every frame.
    if (acted && magazine.state == ReaderState::Contents) {
        seekItemLine(magazine, direction);
        // A contents without any item line: keys do not move the selection.
        if (!carriesItem(magazine, magazine.selectedLine)) magazine.selectedLine = before;
    }
    if (magazine.linesPerColumn > 0) {
        magazine.contentsPage = magazine.selectedLine / (2 * magazine.linesPerColumn);
    }
}

void navigate(Magazine& magazine) { navigate(magazine, g_keyDown, g_quit); }

void showArticlePage(Magazine& magazine, ArticleEnd end) {
    if (magazine.state != ReaderState::Article) return;
    const int32_t lastPage =
        magazine.article
            ? page_layout::lastArticlePage(magazine.article->countLines(), magazine.linesPerColumn)
            : 0;
    const int32_t page = end == ArticleEnd::Last ? lastPage : 0;
    if (page != magazine.articlePage) {
        magazine.articlePage = page;
        magazine.dirty = 1;
    }
}

void openSelectedItem(Magazine& magazine) {
    const int32_t item = magazine.contents->itemNumber(magazine.selectedLine);
    if (item == 0) return;  // only when no contents line carries an item: nothing to open
    magazine.currentItem = item;
    const Archive& archive = *magazine.archive;
    if (slot_map::isPictureItem(item)) {
        const auto slot = static_cast<int32_t>(slot_map::itemSlot(item));
        // A picture that fails to decode still shows whatever the buffer holds.
        LoadGif(archive.slotData(slot), archive.slotLength(slot), magazine.picture,
                magazine.palette);
        magazine.state = ReaderState::Picture;
    } else {
        magazine.article.reset();
        magazine.article =
            std::make_unique<TextBlock>(archive.slotData(item), archive.slotLength(item));
        magazine.state = ReaderState::Article;
    }
    magazine.articlePage = 0;
}

std::optional<SaveOutcome> saveArticle(Magazine& magazine) {
    if (magazine.state != ReaderState::Article || !magazine.article) return std::nullopt;
    char name[260] = {};
    std::snprintf(name, sizeof name, "cikk_%03d.txt", magazine.currentItem);
    const TextBlock& article = *magazine.article;
    std::span<const uint8_t> bytes;
    if (article.text && article.length > 0) {
        bytes = std::span<const uint8_t>(article.text, static_cast<size_t>(article.length));
    }
    // A failed write leaves an earlier file of that name as it was.
    return SaveOutcome{name, writeFileReplacing(name, bytes)};
}

void seekItemLine(Magazine& magazine, int direction) {
    int32_t& line = magazine.selectedLine;
    if (carriesItem(magazine, line)) return;
    const int32_t start = line;
    const int32_t lastLine = magazine.contents->lineCount;
    const int step = direction < 0 ? -1 : +1;
    // Each walk gives up once it has tried every line from 0 to the line count.
    for (;;) {
        line += step;
        if (line <= 0 && step < 0) {
            for (; !carriesItem(magazine, line); ++line) {
                if (line > lastLine) {
                    line = start;
                    return;
                }
            }
            return;
        }
        if (line > lastLine && step > 0) {
            for (; !carriesItem(magazine, line); --line) {
                if (line < 0) {
                    line = start;
                    return;
                }
            }
            return;
        }
        if (carriesItem(magazine, line)) return;
    }
}

void readerPass(Magazine& magazine, KeyTable keys, int32_t& quit,
                std::optional<SaveOutcome>* saved) {
    drawScreen(magazine);
    navigate(magazine, keys, quit, saved);
}

void readerPass(Magazine& magazine) { readerPass(magazine, g_keyDown, g_quit); }
