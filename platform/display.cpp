#include "platform/display.h"

#include <span>

#include "common/keys.h"
#include "platform/frame_scale.h"
#include "platform/window.h"

int32_t desktopBitsPerPixel(uint32_t pixelFormat) {
    if (pixelFormat == SDL_PIXELFORMAT_UNKNOWN) return 0;
    if (SDL_ISPIXELFORMAT_INDEXED(pixelFormat) || SDL_ISPIXELFORMAT_FOURCC(pixelFormat)) {
        return static_cast<int32_t>(SDL_BITSPERPIXEL(pixelFormat));
    }
    switch (SDL_BYTESPERPIXEL(pixelFormat)) {
        case 4:
            return 32;
        case 3:
            return 24;
        case 2:
            return SDL_BITSPERPIXEL(pixelFormat) == 15 ? 15 : 16;
        default:
            return static_cast<int32_t>(SDL_BITSPERPIXEL(pixelFormat));
    }
}

uint32_t textureFormatForDepth(int32_t bpp) {
    switch (bpp) {
        case 15:
            return SDL_PIXELFORMAT_RGB555;
        case 16:
            return SDL_PIXELFORMAT_RGB565;
        case 24:
            return SDL_PIXELFORMAT_BGR24;  // bytes B, G, R
        default:
            return SDL_PIXELFORMAT_RGB888;
    }
}

std::optional<PixelLayout> layoutForDepth(int32_t bpp) {
    switch (bpp) {
        case 15:
            return PixelLayout::Rgb555;
        case 16:
            return PixelLayout::Rgb565;
        case 24:
            return PixelLayout::Bgr24;
        case 32:
            return PixelLayout::Xrgb32;
        default:
            return std::nullopt;
    }
}

namespace {

// SDL falls back on drivers whose windows nobody sees when there is no display;
// a reader there could never be closed. They count only when asked for by name.
bool showsWindows(const char* driver, const char* requested) {
    if (!driver) return false;
    const bool unseen =
        SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0;
    return !unseen || (requested && SDL_strcasecmp(driver, requested) == 0);
}

}  // namespace

int32_t Display::Init(KeyTable keys, const DisplayOptions& options) {
    clearKeys(keys);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
    videoStarted_ = true;
    if (!showsWindows(SDL_GetCurrentVideoDriver(), SDL_getenv("SDL_VIDEODRIVER"))) return 0;

    hWnd.reset(createReaderWindow(options.scale, options.fullscreen));
    if (!hWnd) return 0;
    SDL_DisableScreenSaver();
    // Keys arrive as key events; the reader has no use for text input.
    SDL_StopTextInput();

    renderer.reset(SDL_CreateRenderer(hWnd.get(), -1, SDL_RENDERER_PRESENTVSYNC));
    if (!renderer) renderer.reset(SDL_CreateRenderer(hWnd.get(), -1, 0));
    if (!renderer) return 0;

    SDL_DisplayMode desktop{};
    const int index = SDL_GetWindowDisplayIndex(hWnd.get());
    if (SDL_GetDesktopDisplayMode(index < 0 ? 0 : index, &desktop) == 0) {
        bpp = desktopBitsPerPixel(desktop.format);
    }

    // Whole-number scales only: nearest-neighbour keeps every pixel a square.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    texture.reset(SDL_CreateTexture(renderer.get(), textureFormatForDepth(bpp),
                                    SDL_TEXTUREACCESS_STREAMING, kClientWidth, kClientHeight));
    if (!texture) return 0;
    return 1;
}

std::optional<FrameTarget> Display::LockFrame() {
    if (!renderer || !texture || locked_) return std::nullopt;
    const std::optional<PixelLayout> layout = layoutForDepth(bpp);
    if (!layout) return std::nullopt;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture.get(), nullptr, &pixels, &pitch) != 0) return std::nullopt;
    locked_ = true;
    const auto size = static_cast<size_t>(int64_t{pitch} * kClientHeight);
    return FrameTarget{std::span(static_cast<uint8_t*>(pixels), size), pitch, *layout};
}

int32_t Display::Present() {
    int32_t result = -1;
    if (locked_) {
        SDL_UnlockTexture(texture.get());
        locked_ = false;
    }
    if (renderer && texture) {
        int width = kClientWidth, height = kClientHeight;
        SDL_GetRendererOutputSize(renderer.get(), &width, &height);
        const FramePlacement at = placeFrame(width, height);
        const SDL_Rect target{at.x, at.y, at.width, at.height};
        SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
        SDL_RenderClear(renderer.get());
        result = SDL_RenderCopy(renderer.get(), texture.get(), nullptr, &target);
        SDL_RenderPresent(renderer.get());
    }
    paceFrame();
    return result;
}

void Display::paceFrame() {
    // A frame never ends sooner than 1/60 s after the last one. Behind a working
    // 60 Hz vsync the sleep is nil; without one (or where a renderer reports vsync
    // that the display never delivers, as on a virtual X server) it keeps held
    // keys and quick redraws to the display's pace. A still page is not
    // presented at all: the reader waits for events instead.
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t frame = frequency / 60;
    const uint64_t elapsed = SDL_GetPerformanceCounter() - lastFrame_;
    if (lastFrame_ != 0 && elapsed < frame) {
        SDL_Delay(static_cast<uint32_t>((frame - elapsed) * 1000 / frequency));
    }
    lastFrame_ = SDL_GetPerformanceCounter();
}

void Display::ToggleFullscreen() {
    if (!hWnd) return;
    const bool full = (SDL_GetWindowFlags(hWnd.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(hWnd.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

std::optional<ScreenPoint> Display::FramePoint(int32_t x, int32_t y) const {
    if (!hWnd || !renderer) return std::nullopt;
    int windowWidth = 0, windowHeight = 0, width = 0, height = 0;
    SDL_GetWindowSize(hWnd.get(), &windowWidth, &windowHeight);
    if (SDL_GetRendererOutputSize(renderer.get(), &width, &height) != 0) return std::nullopt;
    return windowFramePoint(x, y, windowWidth, windowHeight, width, height);
}

void Display::Close() {
    if (locked_) SDL_UnlockTexture(texture.get());
    locked_ = false;
    texture.reset();
    renderer.reset();
    hWnd.reset();
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
}
