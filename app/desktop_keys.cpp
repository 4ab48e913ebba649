#include "app/desktop_keys.h"

#include "app/navigation.h"
#include "magazine/magazine.h"
#include "magazine/page_layout.h"

namespace {

// Clears `key` and says whether it was down.
bool take(KeyTable keys, int key) {
    const bool down = keys[key] != 0;
    keys[key] = 0;
    return down;
}

}  // namespace

void mapDesktopKeys(const Magazine& magazine, Navigation& navigation, KeyTable keys) {
    const bool wheelUp = take(keys, kVkWheelUp);
    const bool wheelDown = take(keys, kVkWheelDown);
    if (navigation.state == ReaderState::Contents) {
        if (wheelDown) keys[kVkDown] = 1;
        if (wheelUp) keys[kVkUp] = 1;
        return;
    }
    if (navigation.state != ReaderState::Article) return;
    // Every key is taken, whichever others are down.
    const bool pageDown = take(keys, kVkPageDown);
    const bool space = take(keys, kVkSpace);
    const bool pageUp = take(keys, kVkPageUp);
    const bool backspace = take(keys, kVkBack);
    const bool next = pageDown || space || wheelDown;
    const bool previous = pageUp || backspace || wheelUp;
    const bool first = take(keys, kVkHome);
    const bool last = take(keys, kVkEnd);
    if (next) keys[kVkRight] = 1;
    if (previous) keys[kVkLeft] = 1;
    if (first || last) {
        const int32_t lastPage =
            navigation.article ? page_layout::lastArticlePage(navigation.article->countLines(),
                                                              magazine.linesPerColumn)
                               : 0;
        const int32_t page = last ? lastPage : 0;
        if (page != navigation.articlePage) {
            navigation.articlePage = page;
            navigation.dirty = 1;
        }
    }
}
