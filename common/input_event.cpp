/*
 * Looks a key's action up in a table that the first call builds and later calls share.
 */
#include "common/input_event.h"

#include <array>

#include "common/keys.h"

namespace {

// The action of each key-table entry, made once from the action table.
const std::array<Action, 256>& entryActions() {
    static const std::array<Action, 256> actions = [] {
        std::array<Action, 256> table{};
        std::array<bool, 256> found{};
        for (const ActionKey& key : actionKeys()) {
            const auto entry = static_cast<size_t>(key.virtualKey);
            // A negative code casts to a huge size_t, so the range test drops it too. The first
            // row of a code wins.
            if (key.withAlt || entry >= table.size() || found[entry]) continue;
            table[entry] = key.action;
            found[entry] = true;
        }
        return table;
    }();
    return actions;
}

}  // namespace

InputEvent InputEvent::ofKey(int32_t key, bool down) {
    if (key <= 0 || key >= 255) return {};
    return {down ? Kind::Press : Kind::Release, entryActions()[static_cast<size_t>(key)], key};
}
