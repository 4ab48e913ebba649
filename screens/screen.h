#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "common/screen_size.h"
#include "magazine/magazine.h"
#include "magazine/text_block.h"
#include "screens/picture_cache.h"

// The 640x480 framebuffer (0x00RRGGBB, rows top to bottom) and the four
// screens drawn into it. Each screen replaces every pixel, background first,
// from the issue and the navigation values it is given.
class Screen {
  public:
    // The framebuffer is not cleared: the first pass draws a whole screen before
    // anything shows it, and clearing 1.2 MB took a tenth of the time of opening
    // an 8 MB issue.
    Screen();
    // Draws into `framebuffer` (kScreenPixels, contents left as they are): a
    // caller that opens many issues in turn keeps one instead of a fresh 1.2 MB
    // block each time.
    explicit Screen(std::unique_ptr<uint32_t[]> framebuffer);

    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // The title picture.
    void drawTitleScreen(const Magazine& magazine);
    // Two columns of contents page `contentsPage`, the bar over `selectedLine`.
    // Reads contents lines (see Magazine about what that writes).
    void drawContentsScreen(Magazine& magazine, int32_t contentsPage, int32_t selectedLine);
    // Page `articlePage` of `article` (none: only the title line and counter)
    // under the contents line of `currentItem`.
    void drawArticleScreen(Magazine& magazine, TextBlock* article, int32_t currentItem,
                           int32_t articlePage);
    // A decoded 8-bit picture through its 6-bit palette.
    void drawPictureScreen(const uint8_t* picture, const uint8_t* palette);
    // Complements every pixel with x0 <= x < x1 and y0 <= y < y1 (clipped to the screen).
    void invertRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

    std::span<const uint32_t> pixels() const { return {framebuffer.get(), size_t{kScreenPixels}}; }

    std::unique_ptr<uint32_t[]> framebuffer;
    // Pictures the screens converted, reused while their bytes are unchanged.
    PictureCache pictureCache;

  private:
    void drawBackground(const Magazine& magazine);
};
