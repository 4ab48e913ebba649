#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "app/frame_state.h"
#include "app/reader_state.h"
#include "common/keys.h"
#include "common/screen_size.h"
#include "magazine/text_block.h"
#include "screens/gif_loader.h"

class Magazine;
struct ReaderSession;

// Where the reader stands in the open issue: the screen shown, the contents
// selection and pages, the open article and the decoded picture. It moves
// only: whether the screen must be drawn again, and the drawing, are the
// frame's (app/frame_state.h). Large (a picture and a palette live inside
// it): keep it on the heap.
class Navigation {
  public:
    // At the title, the selection on the first item line.
    explicit Navigation(const Magazine& magazine);

    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    ReaderState state = ReaderState::Title;
    // The item opened last.
    int32_t currentItem = 0;
    // The open article, over its slot in the issue image; none before the first.
    std::unique_ptr<TextBlock> article;
    uint8_t picture[kPictureBytes] = {};
    uint8_t palette[kPaletteBytes] = {};
    int32_t articlePage = 0;
    int32_t contentsPage = 0;
    int32_t selectedLine = 0;
};

// An article to be saved: the file name and the bytes as the issue stores
// them (inside the issue image, valid while the Magazine is open).
struct ArticleFile {
    std::string name;
    std::span<const uint8_t> bytes;
};

// What a pass leaves to its front end, which does the writing and the telling:
// the article S asked to save, and the decode of a picture Enter opened.
struct PassReport {
    std::optional<ArticleFile> save;
    std::optional<GifDecoding> picture;
};

// Acts on at most one key of `keys` (clearing the table after it), keeps the
// contents selection on an item line and recomputes the contents page. Escape on
// the contents sets `quit`. What the front end is to do goes to `report`, when given.
// True when the screen shown must be drawn again (a key other than Up, Down and
// S on the title, an article or a picture; any key but S on the contents).
bool navigate(Magazine& magazine, Navigation& navigation, KeyTable keys, int32_t& quit,
              PassReport* report = nullptr);
// The same on g_keyDown and g_quit.
bool navigate(Magazine& magazine, Navigation& navigation);

// Turns the article shown to its first or last page; true when that is
// another page. Nothing on other screens.
enum class ArticleEnd { First, Last };
bool showArticlePage(const Magazine& magazine, Navigation& navigation, ArticleEnd end);

// Opens the selected line's item; a picture's decode comes back, nothing for an article.
std::optional<GifDecoding> openSelectedItem(Magazine& magazine, Navigation& navigation);
// Opens item `item` (an article up to 500, a picture above) on its first page,
// whichever line is selected.
std::optional<GifDecoding> openItem(Magazine& magazine, Navigation& navigation, int32_t item);
// The article shown, as S saves it: cikk_NNN.txt in the current folder, the
// bytes as stored; nothing when no article is shown.
std::optional<ArticleFile> articleFile(const Navigation& navigation);
void seekItemLine(Magazine& magazine, Navigation& navigation, int direction);

// One pass of the reader: drawScreen, then navigate, whose word on drawing
// again goes to the session's frame. The main loop, the offline renderer and
// the fuzzers all run exactly this.
void readerPass(ReaderSession& session, KeyTable keys, int32_t& quit, PassReport* report = nullptr);
