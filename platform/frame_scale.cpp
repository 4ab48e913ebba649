#include "platform/frame_scale.h"

#include <algorithm>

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

int32_t startScale(int32_t usableWidth, int32_t usableHeight) {
    const int32_t across = (usableWidth - kFrameRoomWidth) / kScreenWidth;
    const int32_t down = (usableHeight - kFrameRoomHeight) / kScreenHeight;
    return std::max(1, std::min(across, down));
}
