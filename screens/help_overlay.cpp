/*
 * Measures the lines, centres a panel of that size in the frame, fills it, then paints the text.
 * The fill must come first because it overwrites every pixel inside the box. Layout counts one 8
 * by 16 cell per byte of a line.
 */
#include "screens/help_overlay.h"

#include <algorithm>
#include <string>

#include "common/screen_size.h"
#include "screens/text_painter.h"

namespace {

constexpr int32_t kGlyphWidth = 8;
constexpr int32_t kLineHeight = 16;
constexpr int32_t kMargin = 16;
// Fixed colours rather than the issue's: the box must be legible on any palette.
constexpr uint32_t kText = 0x00FFFFFF;
constexpr uint32_t kHeading = 0x00FFFF55;
// Solid, so that no line of the screen underneath runs into the key names.
constexpr uint32_t kPanel = 0x00101830;
constexpr uint32_t kBorder = kHeading;

}  // namespace

void drawHelpOverlay(const BitmapFont& font, std::span<const std::string> lines,
                     std::span<uint32_t> frame) {
    if (frame.size() < static_cast<size_t>(kScreenPixels)) return;
    size_t widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, line.size());
    // A longest line of 40 bytes gives 40 * 8 + 2 * 16 = 352 pixels, so the box starts at column
    // (640 - 352) / 2 = 144.
    const int32_t width = static_cast<int32_t>(widest) * kGlyphWidth + 2 * kMargin;
    const int32_t height = static_cast<int32_t>(lines.size()) * kLineHeight + 2 * kMargin;
    const int32_t left = (kScreenWidth - width) / 2;
    const int32_t top = (kScreenHeight - height) / 2;
    for (int32_t y = top; y < top + height; ++y) {
        uint32_t* row = frame.data() + static_cast<size_t>(y) * kScreenWidth;
        // The frame is one pixel thick and lies inside the measured size, so it takes its pixel
        // from the margin, not from the text.
        const bool edge = y == top || y == top + height - 1;
        for (int32_t x = left; x < left + width; ++x) {
            row[x] = edge || x == left || x == left + width - 1 ? kBorder : kPanel;
        }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        drawText(font, frame.data(), left + kMargin,
                 top + kMargin + static_cast<int32_t>(i) * kLineHeight, lines[i].c_str(),
                 i == 0 ? kHeading : kText, kHeading);
    }
}
