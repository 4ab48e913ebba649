/*
 * Moves the reader between title, contents, article and picture. A pass first draws what is
 * marked, then navigate acts on one key, and its answer marks the frame for the next pass. Opening
 * goes through openSelectedItem to openItem, which decodes a picture or sets an article over the
 * issue's bytes. A key may put the contents selection on a line without an item, and seekItemLine
 * then moves it on to one that has one. Saving and telling are left to the front end through the
 * PassReport.
 */
#include "app/navigation.h"

#include <cstdio>
#include <cstring>
#include <span>
#include <utility>

#include "app/reader_session.h"
#include "common/actions.h"
#include "common/slot_map.h"
#include "magazine/magazine.h"
#include "magazine/page_layout.h"
#include "screens/gif_loader.h"

namespace {

// Also asked about lines outside the list: a jump by a column can go past either end before
// seekItemLine brings it back.
bool carriesItem(Magazine& magazine, int32_t line) {
    return magazine.contents->itemNumber(line) != 0;
}

void open(Magazine& magazine, Navigation& nav, PassReport* report) {
    std::optional<GifDecoding> picture = openSelectedItem(magazine, nav);
    if (report && picture) report->picture = std::move(picture);
}

// Acts on `key`; true when the screen must be drawn again.
bool actOnKey(Magazine& magazine, Navigation& nav, int key, int& direction, int32_t& quit,
              PassReport* report) {
    const int32_t perColumn = magazine.linesPerColumn;
    switch (nav.state) {
        case ReaderState::Title:
            if (key == kVkEscape || key == kVkReturn) nav.state = ReaderState::Contents;
            return key != kVkUp && key != kVkDown && key != kVkS;
        case ReaderState::Contents:
            // The jump may land on a line without an item; direction tells seekItemLine which way
            // to go on from there.
            if (key == kVkLeft) nav.selectedLine -= perColumn, direction = -1;
            if (key == kVkRight) nav.selectedLine += perColumn, direction = +1;
            if (key == kVkUp) nav.selectedLine -= 1, direction = -1;
            if (key == kVkDown) nav.selectedLine += 1, direction = +1;
            // Opening an item changes the state, so navigate then skips the search for an item
            // line.
            if (key == kVkReturn) open(magazine, nav, report);
            if (key == kVkEscape) quit = 1;
            return key != kVkS;
        case ReaderState::Article: {
            const int32_t lastPage =
                nav.article ? page_layout::lastArticlePage(nav.article->countLines(), perColumn)
                            : 0;
            if (key == kVkLeft && nav.articlePage > 0) nav.articlePage -= 1;
            if (key == kVkRight && nav.articlePage < lastPage) nav.articlePage += 1;
            // This opens the item on the selected contents line, which need not be the article
            // shown if openItem was called with another number. For the same item it goes back to
            // the first page.
            if (key == kVkReturn) open(magazine, nav, report);
            if (key == kVkEscape) nav.state = ReaderState::Contents;
            if (key == kVkS && report) report->save = articleFile(nav);
            return key != kVkUp && key != kVkDown && key != kVkS;
        }
        case ReaderState::Picture:
            if (key == kVkReturn) open(magazine, nav, report);
            if (key == kVkEscape) nav.state = ReaderState::Contents;
            return key != kVkUp && key != kVkDown && key != kVkS;
    }
    return false;
}

}  // namespace

Navigation::Navigation(const Magazine& magazine) : selectedLine(magazine.firstItemLine) {}

bool navigate(Magazine& magazine, Navigation& navigation, KeyTable keys, int32_t& quit,
              PassReport* report) {
    int direction = +1;
    const int32_t before = navigation.selectedLine;
    bool acted = false;
    bool redraw = false;
    for (const int key : navigationKeyOrder()) {
        // With several keys down, the first in navigationKeyOrder wins and the others are dropped
        // with the table.
        if (!keys[key]) continue;
        redraw = actOnKey(magazine, navigation, key, direction, quit, report);
        clearKeys(keys);
        acted = true;
        break;
    }
    // Only a key moves the selection (or brings the contents up): once the
    // search has left it on an item line, or found none, a search without a
    // key would change nothing, and in a contents list without item lines it
    // would walk every line on every frame.
    if (acted && navigation.state == ReaderState::Contents) {
        seekItemLine(magazine, navigation, direction);
        // A contents without any item line: keys do not move the selection.
        if (!carriesItem(magazine, navigation.selectedLine)) navigation.selectedLine = before;
    }
    if (magazine.linesPerColumn > 0) {
        navigation.contentsPage = navigation.selectedLine / (2 * magazine.linesPerColumn);
    }
    return redraw;
}

// Without a report, S saves nothing and a picture's decoding result is dropped, though the picture
// still opens.
bool navigate(Magazine& magazine, Navigation& navigation) {
    return navigate(magazine, navigation, g_keyDown, g_quit);
}

bool showArticlePage(const Magazine& magazine, Navigation& navigation, ArticleEnd end) {
    if (navigation.state != ReaderState::Article) return false;
    const int32_t lastPage = navigation.article
                                 ? page_layout::lastArticlePage(navigation.article->countLines(),
                                                                magazine.linesPerColumn)
                                 : 0;
    const int32_t page = end == ArticleEnd::Last ? lastPage : 0;
    // The frame is not marked here; the caller has to do that when the answer is true.
    if (page == navigation.articlePage) return false;
    navigation.articlePage = page;
    return true;
}

std::optional<GifDecoding> openSelectedItem(Magazine& magazine, Navigation& navigation) {
    const int32_t item = magazine.contents->itemNumber(navigation.selectedLine);
    // Only when no contents line carries an item: nothing to open.
    if (item == 0) return std::nullopt;
    return openItem(magazine, navigation, item);
}

std::optional<GifDecoding> openItem(Magazine& magazine, Navigation& navigation, int32_t item) {
    navigation.currentItem = item;
    const Archive& archive = *magazine.archive;
    navigation.articlePage = 0;
    // A picture's item number has to be mapped to its slot, while an article's number is used as
    // the slot directly.
    if (slot_map::isPictureItem(item)) {
        const auto slot = static_cast<int32_t>(slot_map::itemSlot(item));
        navigation.state = ReaderState::Picture;
        // A picture that fails to decode still shows whatever the buffer holds.
        return LoadGif(archive.slotData(slot), archive.slotLength(slot), navigation.picture,
                       navigation.palette);
    }
    // The old block goes before the new one is built, and the state changes last, so this path
    // enters Article only with a block in place.
    navigation.article.reset();
    navigation.article =
        std::make_unique<TextBlock>(archive.slotData(item), archive.slotLength(item));
    navigation.state = ReaderState::Article;
    return std::nullopt;
}

std::optional<ArticleFile> articleFile(const Navigation& navigation) {
    if (navigation.state != ReaderState::Article || !navigation.article) return std::nullopt;
    char name[260] = {};
    // The number is padded to three digits: item 7 gives cikk_007.txt.
    std::snprintf(name, sizeof name, "cikk_%03d.txt", navigation.currentItem);
    const TextBlock& article = *navigation.article;
    std::span<const uint8_t> bytes;
    // An article without text still yields a file, with no bytes. The length check also keeps a
    // negative length from becoming a huge size in the cast.
    if (article.text && article.length > 0) {
        bytes = std::span<const uint8_t>(article.text, static_cast<size_t>(article.length));
    }
    return ArticleFile{name, bytes};
}

// Looks for an item line in the given direction and turns round at the end of the list instead of
// wrapping. With a line count of 20 and the selection at 25, a search forward steps to 26, finds
// itself past the end and walks back to the last item line, say 18.
void seekItemLine(Magazine& magazine, Navigation& navigation, int direction) {
    int32_t& line = navigation.selectedLine;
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
                    // No line carries an item: the start is put back, and navigate then restores
                    // the selection from before the key.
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

void readerPass(ReaderSession& session, KeyTable keys, int32_t& quit, PassReport* report) {
    drawScreen(session);
    if (navigate(session.magazine, session.navigation, keys, quit, report)) {
        session.frame.redraw = true;
    }
    // The mode already names the screen the key led to, while the framebuffer holds the earlier
    // one until the next pass draws; the redraw mark set above covers that gap.
    session.frame.mode = visibleMode(session.navigation.state);
}
