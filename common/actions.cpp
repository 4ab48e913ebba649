/*
 * Keeps the reader's actions and the inputs that trigger them in two constant tables and answers
 * each lookup by scanning them. An input is matched to a row of kKeys, whose action then leads to
 * the row of kActions with the handler, rank and reference lines. The order of kKeys carries
 * meaning, because an action's first key supplies the code that stands for the action elsewhere.
 * The navigation's key order is worked out from the ranks at compile time. Nothing changes at run
 * time, so the spans, references and pointers handed out stay valid for the whole program.
 */
#include "common/actions.h"

#include <algorithm>
#include <array>
#include <string>

#include "common/ascii_case.h"
#include "common/keys.h"
#include "common/message_catalogue.h"

namespace {

using enum Action;
using enum ActionHandler;

// clang-format off
constexpr ActionRow kActions[] = {
    {.action = Open, .handler = Navigation, .rank = 5, .renderName = "Enter",
     .usage = {N_("Enter"), N_("open the selected item / the title's next screen")},
     .overlay = {N_("Enter"), N_("open the selected item")},
     .shelf = {N_("Enter"), N_("open the chosen issue where it was left")}},
    {.action = MoveUp, .handler = Navigation, .rank = 3, .renderName = "Up",
     .usage = {N_("Up, Down"), N_("move the selection on the contents")},
     .overlay = {N_("Up, Down"), N_("move the selection")},
     .shelf = {N_("Up, Down"), N_("a row up / down")}},
    {.action = MoveDown, .handler = Navigation, .rank = 4, .renderName = "Down"},
    {.action = MoveLeft, .handler = Navigation, .rank = 1, .renderName = "Left",
     .usage = {N_("Left, Right"), N_("contents: the other column; article: previous/next page")},
     .overlay = {N_("Left, Right"), N_("column / page")},
     .shelf = {N_("Left, Right"), N_("previous / next issue")}},
    {.action = MoveRight, .handler = Navigation, .rank = 2, .renderName = "Right"},
    {.action = PreviousPage, .handler = Navigation, .onArticle = MoveLeft,
     .usage = {N_("PageUp, PageDown"), N_("article: previous/next page (also Backspace, Space)")},
     .overlay = {N_("PageUp, PageDown"), N_("previous / next page")}},
    {.action = NextPage, .handler = Navigation, .onArticle = MoveRight,
     .overlay = {N_("Backspace, Space"), N_("previous / next page")}},
    {.action = FirstPage, .handler = Navigation, .onArticle = FirstPage,
     .usage = {N_("Home, End"), N_("article: first/last page")},
     .overlay = {N_("Home, End"), N_("first / last page")}},
    {.action = LastPage, .handler = Navigation, .onArticle = LastPage},
    {.action = ScrollUp, .handler = Navigation, .onContents = MoveUp, .onArticle = MoveLeft,
     .usage = {N_("mouse wheel"), N_("article: pages; contents: the selection")},
     .overlay = {N_("mouse wheel"), N_("page / selection")},
     .shelf = {N_("mouse wheel"), N_("a row up / down")}},
    {.action = ScrollDown, .handler = Navigation, .onContents = MoveDown, .onArticle = MoveRight},
    {.action = Click, .handler = Reader,
     .usage = {N_("click, tap"), N_("open what is clicked; article: left/right half turns pages")}},
    {.action = ClickBack, .handler = Reader,
     .usage = {N_("right/back button"), N_("article, picture: back to the contents")}},
    {.action = Back, .handler = Navigation, .rank = 6, .renderName = "Escape",
     .usage = {N_("Escape"), N_("back to the contents; on the contents, quit")},
     .overlay = {N_("Escape"), N_("back; on the contents: quit")},
     .shelf = {N_("Escape"), N_("quit; on an issue's contents: back to the shelf")},
     .overlayFromShelf = {N_("Escape"), N_("back; on the contents: the shelf")}},
    {.action = Save, .handler = Navigation, .rank = 7, .renderName = "S",
     .usage = {N_("S"), N_("save the article as cikk_NNN.txt in the current folder")},
     .overlay = {N_("S"), N_("save the article (cikk_NNN.txt)")}},
    {.action = Mute, .handler = Reader,
     .usage = {N_("M"), N_("music off/on")},
     .overlay = {N_("M"), N_("music off / on")}},
    {.action = Help, .handler = Reader,
     .usage = {N_("F1"), N_("this key reference on screen (any key or click closes it)")},
     .shelf = {N_("F1"), N_("these keys on screen")}},
    {.action = Screenshot, .handler = Reader,
     .usage = {N_("F12"), N_("save the screen as zp_shot_NNN.png in the current folder")},
     .overlay = {N_("F12"), N_("save the screen (zp_shot_NNN.png)")},
     .shelf = {N_("F12"), N_("save the screen (zp_shot_NNN.png)")}},
    {.action = Copy, .handler = Reader,
     .usage = {N_("Ctrl+C"), N_("copy the article's text to the clipboard (elsewhere the screen's)")},
     .overlay = {N_("Ctrl+C"), N_("copy the text shown")}},
    {.action = Fullscreen, .handler = Host,
     .usage = {N_("F11, Alt+Enter"), N_("fullscreen on/off")},
     .overlay = {N_("F11, Alt+Enter"), N_("fullscreen on / off")},
     .shelf = {N_("F11, Alt+Enter"), N_("fullscreen on / off")}},
};

// Letters and digits reach the page by their own rule (their character's code).
constexpr ActionKey kKeys[] = {
    {.action = Open, .virtualKey = kVkReturn, .sdlName = "Return", .domKey = "Enter"},
    {.action = Open, .virtualKey = kVkReturn, .sdlName = "Keypad Enter"},
    {.action = MoveUp, .virtualKey = kVkUp, .sdlName = "Up", .domKey = "ArrowUp"},
    {.action = MoveDown, .virtualKey = kVkDown, .sdlName = "Down", .domKey = "ArrowDown"},
    {.action = MoveLeft, .virtualKey = kVkLeft, .sdlName = "Left", .domKey = "ArrowLeft"},
    {.action = MoveRight, .virtualKey = kVkRight, .sdlName = "Right", .domKey = "ArrowRight"},
    {.action = PreviousPage, .virtualKey = kVkPageUp, .sdlName = "PageUp", .domKey = "PageUp"},
    {.action = PreviousPage, .virtualKey = kVkBack, .sdlName = "Backspace", .domKey = "Backspace"},
    {.action = NextPage, .virtualKey = kVkPageDown, .sdlName = "PageDown", .domKey = "PageDown"},
    {.action = NextPage, .virtualKey = kVkSpace, .sdlName = "Space", .domKey = " "},
    {.action = FirstPage, .virtualKey = kVkHome, .sdlName = "Home", .domKey = "Home"},
    {.action = LastPage, .virtualKey = kVkEnd, .sdlName = "End", .domKey = "End"},
    {.action = ScrollUp, .virtualKey = kVkWheelUp, .notch = true},
    {.action = ScrollDown, .virtualKey = kVkWheelDown, .notch = true},
    {.action = Click, .virtualKey = kVkPointerPrimary, .sdlButton = 1, .domButton = 0},
    {.action = ClickBack, .virtualKey = kVkPointerSecondary, .sdlButton = 3, .domButton = 2},
    {.action = ClickBack, .virtualKey = kVkPointerBack, .sdlButton = 4, .domButton = 3},
    {.action = Back, .virtualKey = kVkEscape, .sdlName = "Escape", .domKey = "Escape"},
    {.action = Save, .virtualKey = kVkS, .sdlName = "S"},
    {.action = Mute, .virtualKey = kVkM, .sdlName = "M"},
    {.action = Help, .virtualKey = kVkF1, .sdlName = "F1", .domKey = "F1"},
    {.action = Screenshot, .virtualKey = kVkF12, .sdlName = "F12", .domKey = "F12"},
    {.action = Copy, .virtualKey = kVkCopy, .sdlName = "C", .withCtrl = true},
    {.action = Fullscreen, .virtualKey = kVkF11, .sdlName = "F11"},
    {.action = Fullscreen, .virtualKey = kVkReturn, .sdlName = "Return", .withAlt = true},
    {.action = Fullscreen, .virtualKey = kVkReturn, .sdlName = "Keypad Enter", .withAlt = true},
};
// clang-format on

constexpr size_t kNavigationKeyCount = static_cast<size_t>(std::count_if(
    std::begin(kActions), std::end(kActions), [](const ActionRow& row) { return row.rank != 0; }));

// Row order in kKeys decides the answer: PreviousPage gives the PageUp code and not Backspace's,
// because the PageUp row comes first. Moving a row can thus change what the navigation and the
// render names use. An action without a key, such as None, gives 0. It is constexpr so that the
// order table below can be built at compile time.
constexpr int firstVirtualKey(Action action) {
    for (const ActionKey& key : kKeys) {
        if (key.action == action) return key.virtualKey;
    }
    return 0;
}

// Puts the code of each ranked action in slot rank - 1, which here yields Left, Right, Up, Down,
// Return, Escape, S. The array is as long as the number of ranked rows, so the ranks must run from
// 1 to that count without gaps or repeats. A rank beyond the count indexes past the array and
// stops the compilation; a repeated rank overwrites one slot and leaves another at 0.
constexpr std::array<int, kNavigationKeyCount> kNavigationKeyOrder = [] {
    std::array<int, kNavigationKeyCount> order{};
    for (const ActionRow& row : kActions) {
        if (row.rank != 0) order[static_cast<size_t>(row.rank - 1)] = firstVirtualKey(row.action);
    }
    return order;
}();

}  // namespace

std::span<const ActionRow> actionRows() { return kActions; }

std::span<const ActionKey> actionKeys() { return kKeys; }

// Every action except None has its own row in kActions, so None is what reaches the fallback at
// the end.
const ActionRow& actionRow(Action action) {
    for (const ActionRow& row : kActions) {
        if (row.action == action) return row;
    }
    // Static, because the caller receives a reference that must outlive this call. Its rank is 0
    // and its names and help lines are null, so it adds nothing to a key list.
    static constexpr ActionRow kNone{.action = None, .handler = Navigation};
    return kNone;
}

int actionVirtualKey(Action action) { return firstVirtualKey(action); }

std::span<const int> navigationKeyOrder() { return kNavigationKeyOrder; }

// Looks at the notch flag alone, which the two wheel rows set. Pointer buttons and Copy give
// false, although their entries are one-shot too.
bool actionIsNotch(Action action) {
    return std::ranges::any_of(
        kKeys, [action](const ActionKey& key) { return key.notch && key.action == action; });
}

// The whole name must match a renderName, so "PageUp" gives nullopt even though it is a key of the
// desktop.
std::optional<int> renderKeyCode(std::string_view name) {
    const auto first = name.find_first_not_of(" \t");
    // A blank name has no first character to keep, and substr would throw on npos, so it becomes
    // an empty view that matches no row. Otherwise only the ends are cut: " Enter " has its first
    // letter at 1 and its last at 5, which keeps 5 characters.
    name = first == std::string_view::npos
               ? std::string_view()
               : name.substr(first, name.find_last_not_of(" \t") - first + 1);
    for (const ActionRow& row : kActions) {
        // Most rows have no renderName, so the null test has to come before the comparison.
        if (row.renderName && equalsIgnoringAsciiCase(name, row.renderName)) {
            return actionVirtualKey(row.action);
        }
    }
    return std::nullopt;
}

// The order table holds key codes and not rows, so each code is matched back to the named row
// whose first key has it. The result is "Left, Right, Up, Down, Enter, Escape, S". A row that gets
// a renderName but no rank would be accepted by renderKeyCode and yet be absent from this list.
std::string renderKeyNames() {
    std::string names;
    for (const int key : kNavigationKeyOrder) {
        for (const ActionRow& row : kActions) {
            if (!row.renderName || actionVirtualKey(row.action) != key) continue;
            if (!names.empty()) names += ", ";
            names += row.renderName;
        }
    }
    return names;
}

const ActionKey* findSdlButton(int sdlButton) {
    // 0 is the default that marks a row as no pointer button. Without this test, a lookup of 0
    // would return the first keyboard row, the Return key of Open.
    if (sdlButton == 0) return nullptr;
    for (const ActionKey& key : kKeys) {
        if (key.sdlButton == sdlButton) return &key;
    }
    return nullptr;
}

const ActionKey* findSdlKey(std::string_view sdlName, bool alt, bool ctrl) {
    // A key that acts only with Alt or Ctrl wins over the same key without it.
    const ActionKey* plain = nullptr;
    for (const ActionKey& key : kKeys) {
        // Wheel and pointer rows have no SDL name and are passed over. The comparison is exact,
        // letter case included.
        if (!key.sdlName || sdlName != key.sdlName) continue;
        // Returning at once is right here, while a plain match must wait: Return with Alt meets
        // the Open row first, and only a later row gives Fullscreen.
        if ((key.withAlt && alt) || (key.withCtrl && ctrl)) return &key;
        // Remembers the first plain row and scans on. A row that needs a modifier never counts as
        // plain, so "C" without Ctrl finds nothing.
        if (!key.withAlt && !key.withCtrl && !plain) plain = &key;
    }
    // A modifier that no row asks for is ignored: F1 with Alt held still gives Help, and S with
    // Ctrl still gives Save. Null means that no row fits.
    return plain;
}
