#include "platform/frame_scale.h"

#include <algorithm>

#include "common/frame_point.h"
#include "common/screen_size.h"

FramePlacement placeFrame(int32_t drawableWidth, int32_t drawableHeight) {
    const int32_t scale =
        std::max(1, std::min(drawableWidth / kScreenWidth, drawableHeight / kScreenHeight));
    FramePlacement placement;
    placement.scale = scale;
    placement.width = kScreenWidth * scale;
    placement.height = kScreenHeight * scale;
    // Halved with the sign kept: an area narrower than the frame cuts both sides alike.
    const auto centre = [](int32_t area, int32_t size) {
        const int32_t spare = area - size;
        return spare >= 0 ? spare / 2 : -((-spare + 1) / 2);
    };
    placement.x = centre(drawableWidth, placement.width);
    placement.y = centre(drawableHeight, placement.height);
    return placement;
}

std::optional<ScreenPoint> windowFramePoint(int32_t x, int32_t y, int32_t windowWidth,
                                            int32_t windowHeight, int32_t drawableWidth,
                                            int32_t drawableHeight) {
    if (windowWidth <= 0 || windowHeight <= 0 || drawableWidth <= 0 || drawableHeight <= 0) {
        return std::nullopt;
    }
    const FramePlacement at = placeFrame(drawableWidth, drawableHeight);
    // The frame's place in window units.
    const double across = static_cast<double>(windowWidth) / drawableWidth;
    const double down = static_cast<double>(windowHeight) / drawableHeight;
    const FrameView view{at.x * across, at.y * down, at.width * across, at.height * down};
    // The middle of the window pixel, so that a pixel split between two frame
    // pixels (a fractional HiDPI ratio) counts for the one holding most of it.
    return framePointAt(x + 0.5, y + 0.5, view);
}

int32_t startScale(int32_t usableWidth, int32_t usableHeight) {
    const int32_t across = (usableWidth - kFrameRoomWidth) / kScreenWidth;
    const int32_t down = (usableHeight - kFrameRoomHeight) / kScreenHeight;
    return std::max(1, std::min(across, down));
}
