#include "app/navigation.h"

#include <cstdio>
#include <cstring>
#include <span>
#include <utility>

#include "common/slot_map.h"
#include "magazine/magazine.h"
#include "magazine/page_layout.h"
#include "screens/gif_loader.h"

namespace {

bool carriesItem(Magazine& magazine, int32_t line) {
    return magazine.contents->itemNumber(line) != 0;
}

void open(Magazine& magazine, PassReport* report) {
    std::optional<GifDecoding> picture = openSelectedItem(magazine);
    if (report && picture) report->picture = std::move(picture);
}

void actOnKey(Magazine& magazine, int key, int& direction, int32_t& quit, PassReport* report) {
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
            if (key == kVkReturn) open(m, report);
            if (key == kVkEscape) quit = 1;
            if (key != kVkS) m.dirty = 1;
            break;
        case ReaderState::Article: {
            const int32_t lastPage =
                m.article ? page_layout::lastArticlePage(m.article->countLines(), perColumn) : 0;
            if (key == kVkLeft && m.articlePage > 0) m.articlePage -= 1;
            if (key == kVkRight && m.articlePage < lastPage) m.articlePage += 1;
            if (key == kVkReturn) open(m, report);
            if (key == kVkEscape) m.state = ReaderState::Contents;
            if (key == kVkS && report) report->save = articleFile(m);
            if (key != kVkUp && key != kVkDown && key != kVkS) m.dirty = 1;
            break;
        }
        case ReaderState::Picture:
            if (key == kVkReturn) open(m, report);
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

void navigate(Magazine& magazine, KeyTable keys, int32_t& quit, PassReport* report) {
    static constexpr int kKeyOrder[] = {kVkLeft,   kVkRight,  kVkUp, kVkDown,
                                        kVkReturn, kVkEscape, kVkS};
    int direction = +1;
    const int32_t before = magazine.selectedLine;
    bool acted = false;
    for (const int key : kKeyOrder) {
        if (!keys[key]) continue;
        actOnKey(magazine, key, direction, quit, report);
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

std::optional<GifDecoding> openSelectedItem(Magazine& magazine) {
    const int32_t item = magazine.contents->itemNumber(magazine.selectedLine);
    // Only when no contents line carries an item: nothing to open.
    if (item == 0) return std::nullopt;
    magazine.currentItem = item;
    const Archive& archive = *magazine.archive;
    magazine.articlePage = 0;
    if (slot_map::isPictureItem(item)) {
        const auto slot = static_cast<int32_t>(slot_map::itemSlot(item));
        magazine.state = ReaderState::Picture;
        // A picture that fails to decode still shows whatever the buffer holds.
        return LoadGif(archive.slotData(slot), archive.slotLength(slot), magazine.picture,
                       magazine.palette);
    }
    magazine.article.reset();
    magazine.article =
        std::make_unique<TextBlock>(archive.slotData(item), archive.slotLength(item));
    magazine.state = ReaderState::Article;
    return std::nullopt;
}

std::optional<ArticleFile> articleFile(const Magazine& magazine) {
    if (magazine.state != ReaderState::Article || !magazine.article) return std::nullopt;
    char name[260] = {};
    std::snprintf(name, sizeof name, "cikk_%03d.txt", magazine.currentItem);
    const TextBlock& article = *magazine.article;
    std::span<const uint8_t> bytes;
    if (article.text && article.length > 0) {
        bytes = std::span<const uint8_t>(article.text, static_cast<size_t>(article.length));
    }
    return ArticleFile{name, bytes};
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

void readerPass(Magazine& magazine, KeyTable keys, int32_t& quit, PassReport* report) {
    drawScreen(magazine);
    navigate(magazine, keys, quit, report);
}

void readerPass(Magazine& magazine) { readerPass(magazine, g_keyDown, g_quit); }
