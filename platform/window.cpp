#include "platform/window.h"

#include "common/actions.h"
#include "common/keys.h"
#include "platform/frame_scale.h"

int32_t virtualKeyCode(SDL_Keycode key) {
    if (const ActionKey* known = findSdlKey(SDL_GetKeyName(key), false)) return known->virtualKey;
    // Keys that no action uses only close the key reference, as any key does.
    // Letters, digits and function keys keep their Windows codes.
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return 112 + (key - SDLK_F1);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return 97 + (key - SDLK_KP_1);
    if (key == SDLK_KP_0) return 96;
    // Any other character key, and the keyboard's editing, lock, keypad and
    // modifier keys, share one code; media and other special keys have none.
    if (key > 0 && key < SDLK_SCANCODE_MASK) return kVkOtherKey;
    const auto scancode = static_cast<SDL_Scancode>(key & ~SDLK_SCANCODE_MASK);
    if (scancode >= SDL_SCANCODE_CAPSLOCK && scancode <= SDL_SCANCODE_APPLICATION) {
        return kVkOtherKey;
    }
    if (scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI) return kVkOtherKey;
    return 0;
}

bool isSystemKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    return (key.keysym.mod & KMOD_ALT) != 0 || sym == SDLK_LALT || sym == SDLK_RALT ||
           sym == SDLK_F10;
}

const ActionKey* actionKeyOf(const SDL_KeyboardEvent& key) {
    return findSdlKey(SDL_GetKeyName(key.keysym.sym), (key.keysym.mod & KMOD_ALT) != 0,
                      (key.keysym.mod & KMOD_CTRL) != 0);
}

bool isRepeatOfOneShotKey(const SDL_KeyboardEvent& key) {
    if (key.type != SDL_KEYDOWN || key.repeat == 0) return false;
    const ActionKey* known = actionKeyOf(key);
    return known && actionRow(known->action).handler == ActionHandler::Reader;
}

SDL_Point centredWindowPosition(int32_t screenWidth, int32_t screenHeight, int32_t clientWidth,
                                int32_t clientHeight) {
    return {(screenWidth - clientWidth) / 2, (screenHeight - clientHeight) / 2};
}

void WndProc(const SDL_Event& event, KeyTable keys, int32_t& quit) {
    switch (event.type) {
        case SDL_QUIT:
            quit = 1;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) quit = 1;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (isSystemKey(event.key)) break;
            const int32_t vk = virtualKeyCode(event.key.keysym.sym);
            if (vk > 0 && vk < 256) keys[vk] = event.type == SDL_KEYDOWN ? 1 : 0;
            break;
        }
        default:
            break;
    }
}

void WndProc(const SDL_Event& event) { WndProc(event, g_keyDown, g_quit); }

SDL_Window* createReaderWindow(int32_t scale, bool fullscreen) {
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
        desktop.w = kClientWidth;
        desktop.h = kClientHeight;
    }
    if (scale <= 0) {
        SDL_Rect usable{0, 0, desktop.w, desktop.h};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, desktop.w, desktop.h};
        scale = startScale(usable.w, usable.h);
    }
    const int32_t width = kClientWidth * scale;
    const int32_t height = kClientHeight * scale;
    const SDL_Point at = centredWindowPosition(desktop.w, desktop.h, width, height);
    // Real pixels on a HiDPI display: the frame is scaled to the drawable size.
    uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow("qxEngine", at.x, at.y, width, height, flags);
    if (!window) return nullptr;
    SDL_ShowWindow(window);
    // SDL places the client area; move it so that the outer frame's corner is
    // where the formula puts it. Without a window manager there is no frame.
    int top = 0, left = 0;
    if (!fullscreen && SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) == 0 &&
        (top != 0 || left != 0)) {
        SDL_SetWindowPosition(window, at.x + left, at.y + top);
    }
    SDL_RaiseWindow(window);
    SDL_SetWindowInputFocus(window);
    return window;
}

void setWindowCaption(SDL_Window* window, const char* title) {
    if (!window || !title) return;
    SDL_SetWindowTitle(window, title);
}
