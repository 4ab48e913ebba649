#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "magazine/archive.h"
#include "magazine/bitmap_font.h"
#include "magazine/contents_list.h"
#include "magazine/picture_cache.h"
#include "magazine/reader_state.h"
#include "magazine/text_block.h"

// The open issue: its image and directory, contents, font, framebuffer, title,
// the decoded GIF picture, the navigation fields and the text layout. Large
// (a picture and a palette live inside it): keep it on the heap.
class Magazine {
  public:
    static constexpr int32_t kTitleBytes = 500;

    explicit Magazine(const std::string& fileName);
    explicit Magazine(std::unique_ptr<Archive> archive);
    // Draws into `framebuffer` (kScreenPixels, contents left as they are): a
    // caller that opens many issues in turn keeps one instead of a fresh
    // 1.2 MB block each time.
    Magazine(std::unique_ptr<Archive> archive, std::unique_ptr<uint32_t[]> framebuffer);
    ~Magazine();

    Magazine(const Magazine&) = delete;
    Magazine& operator=(const Magazine&) = delete;

    // The screens, one per ReaderState; each replaces the whole framebuffer.
    void drawTitleScreen();
    void drawContentsScreen();
    void drawArticleScreen();
    void drawPictureScreen();
    // Complements every pixel with x0 <= x < x1 and y0 <= y < y1 (clipped to the screen).
    void invertRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

    std::unique_ptr<uint32_t[]> framebuffer;
    int32_t dirty = 1;
    int32_t currentItem = 0;
    std::unique_ptr<Archive> archive;
    std::unique_ptr<ContentsList> contents;
    std::unique_ptr<BitmapFont> font;
    std::unique_ptr<TextBlock> article;
    char title[kTitleBytes] = {};
    uint8_t picture[kPictureBytes] = {};
    uint8_t palette[kPaletteBytes] = {};
    // Pictures the screens converted, reused while their bytes are unchanged.
    PictureCache pictureCache;
    ReaderState state = ReaderState::Title;
    int32_t linesPerColumn = 21;
    int32_t articlePage = 0;
    int32_t contentsPage = 0;
    int32_t textTop = 82;
    int32_t textLeft = 0;
    int32_t selectedLine = 0;

    // The issue number read from the title by "Zephyrine %d." (0 if none);
    // kept for tools, the reader only derives the layout from it.
    int32_t issueNumber = 0;

    // Colours of the contents and article text: entries 255 and 254 of slot 1,
    // as 0x00RRGGBB (the exports take them from here too).
    uint32_t normalColour() const;
    uint32_t highlightColour() const;

  private:
    void readTitle();
    void settleLayout();
    void drawBackground();
};
