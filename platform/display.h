#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "common/host.h"
#include "common/keys.h"
#include "common/pixel_layout.h"

// Desktop bits per pixel as stored: RGB555 15, RGB565 16, packed 3-byte RGB 24,
// 4-byte pixels 32; other formats their own count (8 for a palette).
int32_t desktopBitsPerPixel(uint32_t pixelFormat);

// The SDL pixel format that the conversion table writes at a depth (XRGB8888
// for depths the table does not know, which it leaves unwritten).
uint32_t textureFormatForDepth(int32_t bpp);

// The layout a frame is converted to at a depth: 15 Rgb555, 16 Rgb565, 24 Bgr24,
// 32 Xrgb32; nothing for a depth the conversion table does not know.
std::optional<PixelLayout> layoutForDepth(int32_t bpp);

// How the desktop reader's window starts: the scale (0: the largest that fits
// the screen) and whether in fullscreen.
struct DisplayOptions {
    int32_t scale = 0;
    bool fullscreen = false;
};

// The reader's window and what presents the 640x480 framebuffer in it: a renderer
// and a streaming texture at the desktop's depth, drawn at the largest
// whole-number scale that fits the window, centred on black. Constructing sets
// nothing up; every operation copes with a set-up that stopped part-way.
class Display {
  public:
    Display() = default;
    ~Display() { Close(); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Clears the key table, creates the window, the renderer and the texture.
    // 1 when all exist, 0 at the first failure (silently).
    int32_t Init(KeyTable keys, const DisplayOptions& options = {});
    // Locks the texture for the next frame's pixels, at the desktop depth's
    // layout; nothing when there is no texture, it cannot be locked, or the
    // depth is one the conversion table does not know (the texture then keeps
    // what it holds).
    std::optional<FrameTarget> LockFrame();
    // Unlocks the texture and shows it, waiting for the display's refresh where
    // the renderer can; a frame lasts at least 1/60 s. 0 on success, -1 when
    // there is nothing to present with.
    int32_t Present();
    // Releases the texture and the renderer, then destroys the window.
    void Close();
    // Switches between a window and desktop fullscreen.
    void ToggleFullscreen();
    // The frame pixel shown at window point (x, y), where Present puts the
    // frame; none outside it or without a window and renderer.
    std::optional<ScreenPoint> FramePoint(int32_t x, int32_t y) const;

    struct WindowDeleter {
        void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    };
    struct RendererDeleter {
        void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    };
    struct TextureDeleter {
        void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
    };

    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
    std::unique_ptr<SDL_Texture, TextureDeleter> texture;
    int32_t bpp = 0;
    std::unique_ptr<SDL_Window, WindowDeleter> hWnd;

  private:
    void paceFrame();

    bool videoStarted_ = false;
    bool locked_ = false;
    uint64_t lastFrame_ = 0;
};
