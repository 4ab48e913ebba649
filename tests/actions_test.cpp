/*
 * Checks the table that ties actions to keys and pointer buttons: that its rows are complete and
 * unambiguous, and that the lookups by render name, SDL key name and SDL button number give the
 * right entry. Some tests walk the shared table itself, so the completeness checks cover a newly
 * added action or key by themselves; others use fixed cases. The last test reads the help lines
 * for what they say of Escape.
 */
#include "common/actions.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "app/help_overlay.h"
#include "common/keys.h"

namespace {

TEST(ActionTable, EveryActionHasARowAndAKeyAndNoKeyIsNamedTwice) {
    std::set<Action> rows, keyed;
    for (const ActionRow& row : actionRows()) {
        EXPECT_TRUE(rows.insert(row.action).second) << static_cast<int>(row.action);
    }
    // The modifiers belong to the name: Return may stand once alone and once with Alt, as Open and
    // Fullscreen do.
    std::set<std::tuple<std::string, bool, bool>> sdlNames;
    std::set<std::string> domKeys;
    for (const ActionKey& key : actionKeys()) {
        keyed.insert(key.action);
        EXPECT_TRUE(rows.contains(key.action)) << static_cast<int>(key.action);
        // Entry 255 is no key: clearing the table leaves it alone.
        EXPECT_GT(key.virtualKey, 0);
        EXPECT_LT(key.virtualKey, 255);
        if (key.sdlName) {
            EXPECT_TRUE(sdlNames.insert({key.sdlName, key.withAlt, key.withCtrl}).second)
                << key.sdlName;
        }
        if (key.domKey) {
            EXPECT_TRUE(domKeys.insert(key.domKey).second) << key.domKey;
        }
    }
    EXPECT_EQ(rows.size(), kActionCount - 1);  // all but None
    // Equal sets mean that no action with a row lacks a key; the loop above covers the other
    // direction.
    EXPECT_EQ(keyed, rows);
}

TEST(ActionTable, RenderNamesTakeAnyLetterCaseAndSurroundingBlanks) {
    // Blanks are dropped only at the ends, so "l eft" is unknown, and names from the SDL table
    // such as PageDown and M are no render names.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"Left", kVkLeft},
        {"RIGHT", kVkRight},
        {" up\t", kVkUp},
        {"down", kVkDown},
        {"eNtEr", kVkReturn},
        {"Escape", kVkEscape},
        {"s", kVkS},
        {"S ", kVkS},
        {"", std::nullopt},
        {"Jump", std::nullopt},
        {"PageDown", std::nullopt},
        {"M", std::nullopt},
        {"left,right", std::nullopt},
        {"l eft", std::nullopt},
    };
    for (const auto& [name, code] : cases) EXPECT_EQ(renderKeyCode(name), code) << name;
    // zptool render lists them in the order the navigation looks at them.
    EXPECT_EQ(renderKeyNames(), "Left, Right, Up, Down, Enter, Escape, S");
}

TEST(ActionTable, AltTurnsEnterIntoFullscreenAndOnlyKeysOfActionsAreFound) {
    // SDL names match with their exact case, unlike the render names: "return" finds nothing.
    const struct {
        const char* sdlName;
        bool alt;
        Action action;  // None: not found
        bool ctrl = false;
    } cases[] = {
        {"Return", false, Action::Open},
        {"Return", true, Action::Fullscreen},
        {"Keypad Enter", false, Action::Open},
        {"Keypad Enter", true, Action::Fullscreen},
        {"F11", false, Action::Fullscreen},
        {"F11", true, Action::Fullscreen},
        {"M", true, Action::Mute},
        {"PageDown", false, Action::NextPage},
        {"Tab", false, Action::None},
        {"return", false, Action::None},
        // Ctrl+C copies; C alone is no action's key, and Ctrl leaves S as S.
        {"C", false, Action::Copy, true},
        {"C", false, Action::None},
        {"S", false, Action::Save, true},
    };
    for (const auto& c : cases) {
        const ActionKey* key = findSdlKey(c.sdlName, c.alt, c.ctrl);
        // A null result stands for Action::None, so cases that must not be found share the one
        // comparison.
        EXPECT_EQ(key ? key->action : Action::None, c.action)
            << c.sdlName << " alt " << c.alt << " ctrl " << c.ctrl;
    }
}

TEST(ActionTable, PointerButtonsAreFoundByTheirNumbersAndEachIsOneAction) {
    const struct {
        int sdlButton;
        Action action;  // None: not found
        int virtualKey;
    } cases[] = {
        {1, Action::Click, kVkPointerPrimary},        // SDL_BUTTON_LEFT, a tap too
        {3, Action::ClickBack, kVkPointerSecondary},  // SDL_BUTTON_RIGHT
        {4, Action::ClickBack, kVkPointerBack},       // SDL_BUTTON_X1
        {2, Action::None, 0},                         // the middle button
        {5, Action::None, 0},                         // X2, forward
        {0, Action::None, 0},
    };
    for (const auto& c : cases) {
        const ActionKey* key = findSdlButton(c.sdlButton);
        EXPECT_EQ(key ? key->action : Action::None, c.action) << c.sdlButton;
        EXPECT_EQ(key ? key->virtualKey : 0, c.virtualKey) << c.sdlButton;
    }
    std::set<int> domButtons, virtualKeys;
    for (const ActionKey& key : actionKeys()) {
        // DOM numbers its primary button 0, so there a missing button is negative, while in the
        // SDL column 0 means none.
        const bool button = key.sdlButton != 0 || key.domButton >= 0;
        EXPECT_EQ(button, key.action == Action::Click || key.action == Action::ClickBack);
        if (!button) continue;
        EXPECT_FALSE(key.sdlName || key.domKey || key.notch);
        EXPECT_TRUE(domButtons.insert(key.domButton).second) << key.domButton;
        EXPECT_TRUE(virtualKeys.insert(key.virtualKey).second) << key.virtualKey;
    }
    // Primary, secondary and back in DOM numbering. As repeated numbers fail above, this also
    // fixes the button entries at three.
    EXPECT_EQ(domButtons, (std::set<int>{0, 2, 3}));
}

}  // namespace

// F1 inside an issue opened from the shelf must not promise that Escape quits.
TEST(ActionTable, TheKeyReferenceSaysWhereEscapeLeads) {
    const auto escapeLine = [](bool fromShelf) {
        for (const std::string& line : helpLines(fromShelf)) {
            if (line.starts_with("Escape")) return line;
        }
        return std::string{};
    };
    EXPECT_NE(escapeLine(false).find("quit"), std::string::npos);
    // An absent Escape line would pass this check as an empty string; the next one catches that.
    EXPECT_EQ(escapeLine(true).find("quit"), std::string::npos);
    EXPECT_NE(escapeLine(true).find("the shelf"), std::string::npos);
}
