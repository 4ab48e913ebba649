#pragma once

#include <SDL.h>

#include <cstdint>

#include "common/keys.h"
#include "common/screen_size.h"

// The window's client area is the framebuffer's size.
inline constexpr int32_t kClientWidth = kScreenWidth;
inline constexpr int32_t kClientHeight = kScreenHeight;

struct ActionKey;

// The Windows virtual-key code of a key: the action table's for the keys it
// names (arrows 37 to 40, Enter 13, Escape 27, ...), Windows' own for letters
// (65 to 90), digits (48 to 57), F1 to F12 and the keypad's digits, and
// kVkOtherKey for the rest of the keyboard (Tab, Shift, Insert, punctuation,
// ...); 0 for a key without a code (media keys and the like).
int32_t virtualKeyCode(SDL_Keycode key);

// The action table's row for a key as pressed (with Alt or without), or null.
const ActionKey* actionKeyOf(const SDL_KeyboardEvent& key);

// Keys that Windows delivers as system keys (anything pressed or released with
// Alt held, Alt itself, and F10); they never reach the key table.
bool isSystemKey(const SDL_KeyboardEvent& key);

// An auto-repeated press of a key that acts once per press (F1 help, F12
// screenshot, M mute): the host drops it, so that holding F12 saves one
// screenshot and holding M does not flicker the music. The navigation's keys
// keep repeating.
bool isRepeatOfOneShotKey(const SDL_KeyboardEvent& key);

// Where the window's top-left corner goes: a client area (640x480 unless given)
// centred on a screen of the given size, truncating toward zero (the outer
// frame is not counted).
SDL_Point centredWindowPosition(int32_t screenWidth, int32_t screenHeight,
                                int32_t clientWidth = kClientWidth,
                                int32_t clientHeight = kClientHeight);

// The window procedure: key-down sets keys[vk] to 1 (auto-repeat included),
// key-up sets it to 0, a close request sets quit. Everything else is ignored.
void WndProc(const SDL_Event& event, KeyTable keys, int32_t& quit);
// The same on g_keyDown and g_quit.
void WndProc(const SDL_Event& event);

// Creates and shows the reader's window: caption "qxEngine", resizable, with a
// client area of `scale` times 640x480 (0: the largest multiple that fits the
// display's usable area, see startScale), centred by centredWindowPosition,
// raised and focused; in desktop fullscreen when asked. Null on failure.
SDL_Window* createReaderWindow(int32_t scale = 0, bool fullscreen = false);

// Sets the caption from UTF-8 text.
void setWindowCaption(SDL_Window* window, const char* title);
