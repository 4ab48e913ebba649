/*
 * Checks how SDL keyboard and window events become the program's own input: Windows virtual key
 * codes, actions, presses and releases, and the quit flag. A parameterised table covers the key
 * code mapping alone. The later tests build synthetic events with one helper and pass them
 * straight to WndProc or to the one-shot repeat filter, so no window has to be opened. WndProc
 * reports close requests through the global g_quit rather than in its result, so its tests share a
 * fixture that resets the flag.
 */
#include "platform/window.h"

#include <gtest/gtest.h>

#include <ostream>

#include "app/navigation.h"
#include "common/actions.h"

namespace {

struct KeyCase {
    SDL_Keycode key;
    // The expected result: a Windows code, kVkOtherKey for a key that shares one common code, or 0
    // for a key that has none.
    int32_t vk;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of KeyCase;
// without it a failing parameter prints as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << SDL_GetKeyName(c.key) << " -> " << c.vk; }

class VirtualKeyCode : public testing::TestWithParam<KeyCase> {};

TEST_P(VirtualKeyCode, IsTheWindowsCode) {
    EXPECT_EQ(virtualKeyCode(GetParam().key), GetParam().vk);
}

// SDL's letter keycodes are lowercase ASCII while Windows uses uppercase, so SDLK_a (97) must give
// 65. Digits keep their ASCII value, and both Enter keys give 13.
INSTANTIATE_TEST_SUITE_P(
    Keys, VirtualKeyCode,
    testing::Values(KeyCase{SDLK_LEFT, 37}, KeyCase{SDLK_UP, 38}, KeyCase{SDLK_RIGHT, 39},
                    KeyCase{SDLK_DOWN, 40}, KeyCase{SDLK_RETURN, 13}, KeyCase{SDLK_KP_ENTER, 13},
                    KeyCase{SDLK_ESCAPE, 27}, KeyCase{SDLK_a, 65}, KeyCase{SDLK_s, 83},
                    KeyCase{SDLK_z, 90}, KeyCase{SDLK_0, 48}, KeyCase{SDLK_9, 57},
                    KeyCase{SDLK_F1, 112}, KeyCase{SDLK_F12, 123}, KeyCase{SDLK_KP_0, 96},
                    KeyCase{SDLK_KP_9, 105}, KeyCase{SDLK_SPACE, 32}, KeyCase{SDLK_PAGEUP, 33},
                    KeyCase{SDLK_PAGEDOWN, 34}, KeyCase{SDLK_BACKSPACE, 8}, KeyCase{SDLK_HOME, 36},
                    KeyCase{SDLK_END, 35}, KeyCase{SDLK_m, 77}, KeyCase{SDLK_F11, 122},
                    KeyCase{SDLK_TAB, kVkOtherKey}, KeyCase{SDLK_LSHIFT, kVkOtherKey},
                    KeyCase{SDLK_INSERT, kVkOtherKey}, KeyCase{SDLK_KP_PLUS, kVkOtherKey},
                    KeyCase{SDLK_COMMA, kVkOtherKey}, KeyCase{SDLK_AUDIOPLAY, 0}));  // no code

TEST(ActionKeys, AreNamedAsSdlNamesThem) {
    for (const ActionKey& key : actionKeys()) {
        // An action key may have no SDL name, and then there is nothing to look up.
        if (!key.sdlName) continue;
        EXPECT_NE(SDL_GetScancodeFromName(key.sdlName), SDL_SCANCODE_UNKNOWN) << key.sdlName;
    }
}

// Builds a key event with the rest zeroed. The pressed state follows from the type, and the
// scancode stays unset, so only the keycode, modifiers and repeat flag can tell the keys apart.
SDL_Event keyEvent(uint32_t type, SDL_Keycode key, uint16_t mod = KMOD_NONE, uint8_t repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    return event;
}

class WindowProcedure : public testing::Test {
  protected:
    void SetUp() override { g_quit = 0; }
    // Clears the flag again so that a test that sets it leaves nothing behind for later tests in
    // the same process.
    void TearDown() override { SetUp(); }
};

using Kind = InputEvent::Kind;

TEST_F(WindowProcedure, KeyDownAndRepeatPressTheEntryAndKeyUpReleasesIt) {
    const InputEvent down = WndProc(keyEvent(SDL_KEYDOWN, SDLK_RETURN));
    EXPECT_EQ(down.kind, Kind::Press);
    EXPECT_EQ(down.action, Action::Open);
    EXPECT_EQ(down.key, kVkReturn);
    // The navigation consumed it; the key is still held and repeats.
    const InputEvent repeat = WndProc(keyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE, 1));
    EXPECT_EQ(repeat.kind, Kind::Press);
    EXPECT_EQ(repeat.key, kVkReturn);
    const InputEvent up = WndProc(keyEvent(SDL_KEYUP, SDLK_RETURN));
    EXPECT_EQ(up.kind, Kind::Release);
    EXPECT_EQ(up.key, kVkReturn);
    // A key no action uses comes with its entry alone.
    const InputEvent letter = WndProc(keyEvent(SDL_KEYDOWN, SDLK_a));
    EXPECT_EQ(letter.action, Action::None);
    EXPECT_EQ(letter.key, 'A');
    // Ctrl+C presses its own entry and is let go as C.
    const InputEvent copy = WndProc(keyEvent(SDL_KEYDOWN, SDLK_c, KMOD_LCTRL));
    EXPECT_EQ(copy.action, Action::Copy);
    EXPECT_EQ(copy.key, kVkCopy);
    const InputEvent copyUp = WndProc(keyEvent(SDL_KEYUP, SDLK_c, KMOD_LCTRL));
    EXPECT_EQ(copyUp.kind, Kind::Release);
    EXPECT_EQ(copyUp.key, 'C');
    EXPECT_EQ(g_quit, 0);
}

TEST_F(WindowProcedure, SystemKeysAndKeysWithoutACodeNeverReachTheTable) {
    for (const SDL_Event& event :
         {keyEvent(SDL_KEYDOWN, SDLK_s, KMOD_LALT), keyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_RALT),
          keyEvent(SDL_KEYDOWN, SDLK_LALT), keyEvent(SDL_KEYDOWN, SDLK_F10),
          keyEvent(SDL_KEYDOWN, SDLK_AUDIOPLAY),
          // A key released with Alt held stays down in the table.
          keyEvent(SDL_KEYUP, SDLK_LEFT, KMOD_LALT)}) {
        // Key 0 means that the event touches no entry of the key table.
        EXPECT_EQ(WndProc(event).key, 0) << SDL_GetKeyName(event.key.keysym.sym);
    }
    // Alt+Enter and F11 are the host's fullscreen, once per press.
    EXPECT_EQ(WndProc(keyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_RALT)).action, Action::Fullscreen);
    EXPECT_EQ(WndProc(keyEvent(SDL_KEYDOWN, SDLK_F11)).action, Action::Fullscreen);
    // A held F11 must not ask again, or fullscreen would flip back and forth at the repeat rate.
    EXPECT_EQ(WndProc(keyEvent(SDL_KEYDOWN, SDLK_F11, KMOD_NONE, 1)).kind, Kind::None);
    EXPECT_EQ(WndProc(keyEvent(SDL_KEYUP, SDLK_F11)).kind, Kind::None);
}

TEST_F(WindowProcedure, CloseRequestsSetQuit) {
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_EQ(WndProc(close).kind, Kind::None);
    EXPECT_EQ(g_quit, 1);
    // Reset so that the next check proves SDL_QUIT sets the flag by itself.
    g_quit = 0;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    WndProc(quit);
    EXPECT_EQ(g_quit, 1);
}

TEST(OneShotKeys, OnlyTheReadersOwnKeysLoseTheirRepeats) {
    struct Case {
        uint32_t type;
        SDL_Keycode key;
        uint8_t repeat;
        bool dropped;
        // Last and defaulted, so that only the rows with a modifier have to name it.
        uint16_t mod = KMOD_NONE;
    };
    // A repeat is dropped only for one-shot keys; a first press or a release passes even for
    // those. F11 repeats pass here because WndProc itself answers them with Kind::None.
    const Case cases[] = {
        {SDL_KEYDOWN, SDLK_F12, 1, true},
        {SDL_KEYDOWN, SDLK_F1, 1, true},
        {SDL_KEYDOWN, SDLK_m, 1, true},
        {SDL_KEYDOWN, SDLK_F12, 0, false},
        {SDL_KEYUP, SDLK_m, 0, false},
        {SDL_KEYDOWN, SDLK_RIGHT, 1, false},
        {SDL_KEYDOWN, SDLK_PAGEDOWN, 1, false},
        {SDL_KEYDOWN, SDLK_F11, 1, false},
        // Ctrl+C copies once per press; C alone is no action's key.
        {SDL_KEYDOWN, SDLK_c, 1, true, KMOD_LCTRL},
        {SDL_KEYDOWN, SDLK_c, 1, false},
    };
    for (const Case& c : cases) {
        const SDL_Event event = keyEvent(c.type, c.key, c.mod, c.repeat);
        EXPECT_EQ(isRepeatOfOneShotKey(event.key), c.dropped) << SDL_GetKeyName(c.key);
    }
}

// The expected values imply a 640x480 client: (1024 - 640) / 2 = 192 and (768 - 480) / 2 = 144. A
// smaller desktop gives a negative position, (600 - 640) / 2 = -20. At 639x479 both differences
// are -1, which halves to 0; rounding down, as an arithmetic shift does, would give -1.
TEST(WindowPlacement, CentresTheClientSizeTruncatingTowardZero) {
    const SDL_Point desktop = centredWindowPosition(1024, 768);
    EXPECT_EQ(desktop.x, 192);
    EXPECT_EQ(desktop.y, 144);
    EXPECT_EQ(centredWindowPosition(600, 480).x, -20);
    EXPECT_EQ(centredWindowPosition(639, 479).x, 0);
    EXPECT_EQ(centredWindowPosition(639, 479).y, 0);
}

}  // namespace
