#pragma once

#include <SDL.h>

#include <cstdint>

#include "common/input_event.h"
#include "common/keys.h"
#include "common/screen_size.h"

// The window's client area is the framebuffer's size.
inline constexpr int32_t kClientWidth = kScreenWidth;
inline constexpr int32_t kClientHeight = kScreenHeight;

// The Windows virtual-key code of a key: the action table's for the keys it
// names (arrows 37 to 40, Enter 13, Escape 27, ...), Windows' own for letters
// (65 to 90), digits (48 to 57), F1 to F12 and the keypad's digits, and
// kVkOtherKey for the rest of the keyboard (Tab, Shift, Insert, punctuation,
// ...); 0 for a key without a code (media keys and the like).
int32_t virtualKeyCode(SDL_Keycode key);

// A key event as the reader's input, with the action table's row for the key
// as pressed (alone, with Alt or with Ctrl) found by its SDL keycode in a map
// made once from the table's SDL names. Fullscreen (F11, Alt+Enter) comes as
// its action without a key-table entry, pressed only (the host acts on it);
// Ctrl+C as Copy in its own entry (kVkCopy), pressed only, its release as the
// plain key's. System keys and the repeats of one-shot keys give no input.
InputEvent keyInput(const SDL_KeyboardEvent& key);

// How many times a key's SDL name was looked up: the map is made from the
// names once, and no key event looks one up after that.
uint64_t keyNameLookups();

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

// The window procedure: a key going down (auto-repeat included) or up as the
// reader's input (keyInput), whose key-table entry the reader sets to 1 or 0;
// a close request sets quit. Everything else gives no input.
InputEvent WndProc(const SDL_Event& event, int32_t& quit);
// The same on g_quit.
InputEvent WndProc(const SDL_Event& event);

// Creates and shows the reader's window: caption "qxEngine", resizable, with a
// client area of `scale` times 640x480 (0: the largest multiple that fits the
// display's usable area, see startScale), centred by centredWindowPosition,
// raised and focused; in desktop fullscreen when asked. Null on failure.
SDL_Window* createReaderWindow(int32_t scale = 0, bool fullscreen = false);

// Sets the caption from UTF-8 text.
void setWindowCaption(SDL_Window* window, const char* title);
