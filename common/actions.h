#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The reader's actions in one table: what each does, who acts on it, the keys
// that trigger it on every host, its name for `zptool render --keys` and its
// lines in the two key references (zp_w32 --help and F1). Everything that
// lists keys derives from here; a new key, or later a pointer gesture, is a new
// row, not a new code path.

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
    Fullscreen,
};
// How many actions there are, None included (Fullscreen is the last).
inline constexpr size_t kActionCount = static_cast<size_t>(Action::Fullscreen) + 1;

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

// A place on the 640x480 screen.
struct ScreenPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// One action as input delivers it; pointer input will say where it happened.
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
    // A notch (the mouse wheel), not a key: nothing releases its entry, so
    // whoever reads it clears it, on every screen.
    bool notch = false;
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

// The key-table entry that `zptool render --keys` presses for `name`: a
// renderName, in any letter case, blanks and tabs around it ignored.
std::optional<int> renderKeyCode(std::string_view name);
// Every renderName in the navigation's order, joined by ", ".
std::string renderKeyNames();

// The desktop key with SDL's name `sdlName`, pressed with or without Alt
// (`alt`); null when no action uses it.
const ActionKey* findSdlKey(std::string_view sdlName, bool alt);
