#pragma once

#include <cstdint>
#include <optional>

#include "common/actions.h"
#include "common/screen_size.h"

// One input as the reader takes it. Each host turns its own event into this
// once, at its edge: which action of the action table it is (None for a key
// that no action uses) and its entry in the key table (a Windows virtual-key
// code; 0: none), pressed or let go. A pointer button is pressed as it is let
// go, at `point` on the frame (none: outside it).
struct InputEvent {
    enum class Kind : uint8_t { None, Press, Release };
    Kind kind = Kind::None;
    Action action = Action::None;
    int32_t key = 0;
    std::optional<ScreenPoint> point{};

    // What the key-table entry `key` stands for, for front ends whose events
    // are entries already (the page, zptool render, the tests): the action of
    // the first key of that code that needs no Alt, or None; no input for 0
    // and for 255 and above.
    static InputEvent ofKey(int32_t key, bool down);
};
