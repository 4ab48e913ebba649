#include "platform/window.h"

#include "common/codepage.h"
#include "common/keys.h"
#include "platform/frame_scale.h"

int32_t virtualKeyCode(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return 112 + (key - SDLK_F1);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return 97 + (key - SDLK_KP_1);
    switch (key) {
        case SDLK_BACKSPACE:
            return 8;
        case SDLK_TAB:
            return 9;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return kVkReturn;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return 16;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return 17;
        case SDLK_LALT:
        case SDLK_RALT:
            return 18;
        case SDLK_PAUSE:
            return 19;
        case SDLK_CAPSLOCK:
            return 20;
        case SDLK_ESCAPE:
            return kVkEscape;
        case SDLK_SPACE:
            return 32;
        case SDLK_PAGEUP:
            return 33;
        case SDLK_PAGEDOWN:
            return 34;
        case SDLK_END:
            return 35;
        case SDLK_HOME:
            return 36;
        case SDLK_LEFT:
            return kVkLeft;
        case SDLK_UP:
            return kVkUp;
        case SDLK_RIGHT:
            return kVkRight;
        case SDLK_DOWN:
            return kVkDown;
        case SDLK_PRINTSCREEN:
            return 44;
        case SDLK_INSERT:
            return 45;
        case SDLK_DELETE:
            return 46;
        case SDLK_LGUI:
            return 91;
        case SDLK_RGUI:
            return 92;
        case SDLK_APPLICATION:
            return 93;
        case SDLK_KP_0:
            return 96;
        case SDLK_KP_MULTIPLY:
            return 106;
        case SDLK_KP_PLUS:
            return 107;
        case SDLK_KP_MINUS:
            return 109;
        case SDLK_KP_PERIOD:
            return 110;
        case SDLK_KP_DIVIDE:
            return 111;
        case SDLK_NUMLOCKCLEAR:
            return 144;
        case SDLK_SCROLLLOCK:
            return 145;
        case SDLK_SEMICOLON:
            return 186;
        case SDLK_EQUALS:
            return 187;
        case SDLK_COMMA:
            return 188;
        case SDLK_MINUS:
            return 189;
        case SDLK_PERIOD:
            return 190;
        case SDLK_SLASH:
            return 191;
        case SDLK_BACKQUOTE:
            return 192;
        case SDLK_LEFTBRACKET:
            return 219;
        case SDLK_BACKSLASH:
            return 220;
        case SDLK_RIGHTBRACKET:
            return 221;
        case SDLK_QUOTE:
            return 222;
        default:
            return 0;
    }
}

bool isSystemKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    return (key.keysym.mod & KMOD_ALT) != 0 || sym == SDLK_LALT || sym == SDLK_RALT ||
           sym == SDLK_F10;
}

bool isRepeatOfOneShotKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    return key.type == SDL_KEYDOWN && key.repeat != 0 &&
           (sym == SDLK_F1 || sym == SDLK_F12 || sym == SDLK_m);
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
    SDL_SetWindowTitle(window, codepageToUtf8(title, "CP437").c_str());
}
