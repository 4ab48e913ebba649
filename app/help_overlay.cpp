#include "app/help_overlay.h"

#include <algorithm>
#include <cstring>

#include "common/screen_size.h"
#include "magazine/magazine.h"

const char* const kHelpLines[] = {
    "Keys",
    "",
    "Enter              open the selected item",
    "Up, Down           move the selection",
    "Left, Right        column / page",
    "PageUp, PageDown   previous / next page",
    "Backspace, Space   previous / next page",
    "Home, End          first / last page",
    "Escape             back; on the contents: quit",
    "S                  save the article (cikk_NNN.txt)",
    "M                  music off / on",
    "F12                save the screen (zp_shot_NNN.png)",
    "F11, Alt+Enter     fullscreen on / off",
    "",
    "Any key closes this.",
};
const int kHelpLineCount = static_cast<int>(std::size(kHelpLines));

namespace {

constexpr int32_t kGlyphWidth = 8;
constexpr int32_t kLineHeight = 16;
constexpr int32_t kMargin = 16;
// Fixed colours rather than the issue's: the box must be legible on any palette.
constexpr uint32_t kText = 0x00FFFFFF;
constexpr uint32_t kHeading = 0x00FFFF55;

}  // namespace

void drawHelpOverlay(const Magazine& magazine, std::span<uint32_t> frame) {
    if (frame.size() < static_cast<size_t>(kScreenPixels)) return;
    size_t widest = 0;
    for (const char* line : kHelpLines) widest = std::max(widest, std::strlen(line));
    const int32_t width = static_cast<int32_t>(widest) * kGlyphWidth + 2 * kMargin;
    const int32_t height = kHelpLineCount * kLineHeight + 2 * kMargin;
    const int32_t left = (kScreenWidth - width) / 2;
    const int32_t top = (kScreenHeight - height) / 2;
    for (int32_t y = top; y < top + height; ++y) {
        uint32_t* row = frame.data() + static_cast<size_t>(y) * kScreenWidth;
        // A quarter of each channel: the screen stays visible behind the text.
        for (int32_t x = left; x < left + width; ++x) row[x] = (row[x] >> 2) & 0x003F3F3F;
    }
    if (!magazine.font) return;
    for (int i = 0; i < kHelpLineCount; ++i) {
        magazine.font->drawText(frame.data(), left + kMargin, top + kMargin + i * kLineHeight,
                                kHelpLines[i], i == 0 ? kHeading : kText, kHeading);
    }
}
