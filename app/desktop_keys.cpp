#include "app/desktop_keys.h"

#include <array>

#include "app/navigation.h"
#include "common/actions.h"
#include "magazine/magazine.h"

namespace {

// Clears `key` and says whether it was down.
bool take(KeyTable keys, int key) {
    const bool down = keys[key] != 0;
    keys[key] = 0;
    return down;
}

// The navigation's own actions that an extra key may stand for.
constexpr Action kStandIns[] = {Action::MoveDown, Action::MoveUp, Action::MoveRight,
                                Action::MoveLeft};

}  // namespace

void mapDesktopKeys(const Magazine& magazine, Navigation& navigation, KeyTable keys) {
    std::array<bool, kActionCount> pressed{};
    for (const ActionKey& key : actionKeys()) {
        const ActionRow& row = actionRow(key.action);
        // The navigation's own keys stay for its pass; the reader and the
        // host act on theirs.
        if (row.handler != ActionHandler::Navigation || row.rank != 0) continue;
        Action meaning = Action::None;
        if (navigation.state == ReaderState::Contents) meaning = row.onContents;
        if (navigation.state == ReaderState::Article) meaning = row.onArticle;
        // A key without a meaning here stays in the table; a notch never does,
        // since nothing else would clear it.
        if (meaning == Action::None && !key.notch) continue;
        // Every key is taken, whichever others are down.
        if (take(keys, key.virtualKey)) pressed[static_cast<size_t>(meaning)] = true;
    }
    // What an extra key stands for becomes that key, so that the pass acts on
    // it as on the key itself.
    for (const Action action : kStandIns) {
        if (pressed[static_cast<size_t>(action)]) keys[actionVirtualKey(action)] = 1;
    }
    if (pressed[static_cast<size_t>(Action::LastPage)]) {
        showArticlePage(magazine, navigation, ArticleEnd::Last);
    } else if (pressed[static_cast<size_t>(Action::FirstPage)]) {
        showArticlePage(magazine, navigation, ArticleEnd::First);
    }
}
