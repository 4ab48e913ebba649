#include "platform/window.h"

#include <array>
#include <unordered_map>

#include "common/actions.h"
#include "common/keys.h"
#include "platform/frame_scale.h"

namespace {

// The action table's rows for one SDL key: as pressed alone, with Alt, with
// Ctrl, and with both (findSdlKey's answers for its name).
struct SdlKeyRows {
    std::array<const ActionKey*, 4> rows{};
    const ActionKey* as(bool alt, bool ctrl) const { return rows[(alt ? 1 : 0) + (ctrl ? 2 : 0)]; }
};

uint64_t g_keyNameLookups = 0;

// Every key the action table names, by keycode: made once, on the first key
// event, from SDL's name of every keycode that can carry one of those names
// (the characters below 128 and one keycode per scancode); other keycodes
// name characters beyond ASCII, which no row names.
class SdlKeyMap {
  public:
    SdlKeyMap() {
        for (SDL_Keycode key = 1; key < 128; ++key) add(key);
        for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
            add(SDL_SCANCODE_TO_KEYCODE(scancode));
        }
    }
    const SdlKeyRows* find(SDL_Keycode key) const {
        const auto found = rows_.find(key);
        return found == rows_.end() ? nullptr : &found->second;
    }

  private:
    std::unordered_map<SDL_Keycode, SdlKeyRows> rows_;

    void add(SDL_Keycode key) {
        const char* name = SDL_GetKeyName(key);
        ++g_keyNameLookups;
        // With both Alt and Ctrl any row of that name answers.
        if (!findSdlKey(name, true, true)) return;
        SdlKeyRows& rows = rows_[key];
        for (const bool ctrl : {false, true}) {
            for (const bool alt : {false, true}) {
                rows.rows[(alt ? 1 : 0) + (ctrl ? 2 : 0)] = findSdlKey(name, alt, ctrl);
            }
        }
    }
};

const SdlKeyMap& keyMap() {
    static const SdlKeyMap map;
    return map;
}

// The code of a key that no action uses.
int32_t unnamedKeyCode(SDL_Keycode key) {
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

bool isRepeatOfOneShot(const SDL_KeyboardEvent& key, const ActionKey* known) {
    if (key.type != SDL_KEYDOWN || key.repeat == 0) return false;
    return known && actionRow(known->action).handler == ActionHandler::Reader;
}

}  // namespace

int32_t virtualKeyCode(SDL_Keycode key) {
    const SdlKeyRows* rows = keyMap().find(key);
    if (const ActionKey* known = rows ? rows->as(false, false) : nullptr) return known->virtualKey;
    return unnamedKeyCode(key);
}

bool isSystemKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    return (key.keysym.mod & KMOD_ALT) != 0 || sym == SDLK_LALT || sym == SDLK_RALT ||
           sym == SDLK_F10;
}

bool isRepeatOfOneShotKey(const SDL_KeyboardEvent& key) {
    const SdlKeyRows* rows = keyMap().find(key.keysym.sym);
    return isRepeatOfOneShot(
        key, rows ? rows->as((key.keysym.mod & KMOD_ALT) != 0, (key.keysym.mod & KMOD_CTRL) != 0)
                  : nullptr);
}

InputEvent keyInput(const SDL_KeyboardEvent& key) {
    const bool down = key.type == SDL_KEYDOWN;
    const SdlKeyRows* rows = keyMap().find(key.keysym.sym);
    const ActionKey* known =
        rows ? rows->as((key.keysym.mod & KMOD_ALT) != 0, (key.keysym.mod & KMOD_CTRL) != 0)
             : nullptr;
    if (known && known->action == Action::Fullscreen) {
        if (!down || key.repeat) return {};
        return {.kind = InputEvent::Kind::Press, .action = Action::Fullscreen};
    }
    if (isRepeatOfOneShot(key, known)) return {};
    // Ctrl+C and the like: a press in the action's own code; the release goes
    // on as the plain key's, which the press never set.
    if (known && known->withCtrl && down) {
        return {InputEvent::Kind::Press, known->action, known->virtualKey};
    }
    if (isSystemKey(key)) return {};
    const ActionKey* plain = rows ? rows->as(false, false) : nullptr;
    const int32_t vk = plain ? plain->virtualKey : unnamedKeyCode(key.keysym.sym);
    if (vk <= 0 || vk >= 256) return {};
    return {down ? InputEvent::Kind::Press : InputEvent::Kind::Release,
            plain ? plain->action : Action::None, vk};
}

uint64_t keyNameLookups() { return g_keyNameLookups; }

SDL_Point centredWindowPosition(int32_t screenWidth, int32_t screenHeight, int32_t clientWidth,
                                int32_t clientHeight) {
    return {(screenWidth - clientWidth) / 2, (screenHeight - clientHeight) / 2};
}

InputEvent WndProc(const SDL_Event& event, int32_t& quit) {
    switch (event.type) {
        case SDL_QUIT:
            quit = 1;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) quit = 1;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return keyInput(event.key);
        default:
            break;
    }
    return {};
}

InputEvent WndProc(const SDL_Event& event) { return WndProc(event, g_quit); }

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
