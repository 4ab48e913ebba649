#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/screen_size.h"

// The reader's actions in one table: what each does, who acts on it, the keys
// that trigger it on every host, its name for `zptool render --keys` and its
// lines in the two key references (zp_w32 --help and F1). Everything that
// lists keys derives from here; a new key or pointer button is a new row, not
// a new code path.

enum class Action : uint8_t {
    None,
    Open,
    MoveUp,
    MoveDown,
    MoveLeft,
    MoveRight,
    PreviousPage,
    NextPage,
    FirstPage,
    LastPage,
    ScrollUp,
    ScrollDown,
    Back,
    Save,
    Mute,
    Help,
    Screenshot,
    Copy,
    Fullscreen,
    // A click or tap: what it does depends on the screen and where it lands
    // (pointerMeaning, app/pointer_input.h).
    Click,
    // The secondary button and the mouse's back button: back to the contents
    // from an article or a picture, nothing elsewhere.
    ClickBack,
};
// How many actions there are, None included (ClickBack is the last).
inline constexpr size_t kActionCount = static_cast<size_t>(Action::ClickBack) + 1;

// Who acts on an action's keys.
enum class ActionHandler : uint8_t {
    // The navigation: its own keys straight from the key table in each pass,
    // the desktop's extra keys through what they stand for (`onContents`,
    // `onArticle`) just before it.
    Navigation,
    // The reader's frame, once per press (a held key does not repeat).
    Reader,
    // The host, before anything reaches the key table.
    Host,
};

// One action as input delivers it; pointer input says where on the screen it happened.
struct ActionEvent {
    Action action = Action::None;
    std::optional<ScreenPoint> point;
};

// One line of a key reference: the keys as people read them, and what they do.
struct HelpLine {
    const char* keys = nullptr;  // null: no line
    const char* text = nullptr;
};

struct ActionRow {
    Action action;
    ActionHandler handler;
    // The navigation looks at its own keys in this order, lowest first, and
    // acts on the first one down; 0 for every other action.
    int rank = 0;
    // The name `zptool render --keys` takes for it (any letter case); null: none.
    const char* renderName = nullptr;
    // For the desktop's extra keys: the action they stand for on the contents
    // and on an article (None: nothing there, the key stays in the table).
    Action onContents = Action::None;
    Action onArticle = Action::None;
    // Its line in zp_w32 --help and in the F1 reference. A line may speak for
    // the rows after it too ("Up, Down").
    HelpLine usage{};
    HelpLine overlay{};
    // Its line on the shelf (zp_w32 --shelf), in --help and in F1 there.
    HelpLine shelf{};
    // Its line in F1 inside an issue opened from the shelf, where it differs
    // from `overlay`.
    HelpLine overlayFromShelf{};
};

// One input that triggers an action.
struct ActionKey {
    Action action;
    // The entry in the key table (a Windows virtual-key code).
    int virtualKey;
    // SDL_GetKeyName's name for it on the desktop; null: none.
    const char* sdlName = nullptr;
    // KeyboardEvent.key for it in the browser; null: the page does not take it.
    const char* domKey = nullptr;
    // Only with Alt held: a system key, which never reaches the key table.
    bool withAlt = false;
    // Only with Ctrl held: the host turns the press into its own code (a
    // one-shot entry that whoever reads it clears, as a notch).
    bool withCtrl = false;
    // A notch (the mouse wheel), not a key: nothing releases its entry, so
    // whoever reads it clears it, on every screen.
    bool notch = false;
    // A pointer button, not a key (its entry is set once per click, as a
    // notch's is): SDL's button number on the desktop (SDL_BUTTON_LEFT 1,
    // SDL_BUTTON_RIGHT 3, SDL_BUTTON_X1 4; 0: none) and PointerEvent.button in
    // the browser (0 primary, 2 secondary, 3 back; -1: none).
    int sdlButton = 0;
    int domButton = -1;

    bool pointerButton() const { return sdlButton != 0 || domButton >= 0; }
};

// The actions, in the order of the key references.
std::span<const ActionRow> actionRows();
// Every input of every action.
std::span<const ActionKey> actionKeys();

// The row of an action.
const ActionRow& actionRow(Action action);
// The key-table entry that triggers `action` (its first key's), 0 for none.
int actionVirtualKey(Action action);
// The navigation's own keys in the order it looks at them.
std::span<const int> navigationKeyOrder();
// Whether `action` comes in notches (the wheel), which nothing releases.
bool actionIsNotch(Action action);

// The key-table entry that `zptool render --keys` presses for `name`: a
// renderName, in any letter case, blanks and tabs around it ignored.
std::optional<int> renderKeyCode(std::string_view name);
// Every renderName in the navigation's order, joined by ", ".
std::string renderKeyNames();

// The pointer button with SDL's number `sdlButton`; null when no action uses it.
const ActionKey* findSdlButton(int sdlButton);

// The desktop key with SDL's name `sdlName`, pressed with or without Alt
// (`alt`) and Ctrl (`ctrl`); null when no action uses it.
const ActionKey* findSdlKey(std::string_view sdlName, bool alt, bool ctrl = false);
