#include "app/desktop_keys.h"

Action desktopMeaning(ReaderState state, Action action) {
    const ActionRow& row = actionRow(action);
    // The navigation's own keys stay for its pass; the reader and the host
    // act on theirs.
    if (action == Action::None || row.handler != ActionHandler::Navigation || row.rank != 0) {
        return Action::None;
    }
    if (state == ReaderState::Contents) return row.onContents;
    if (state == ReaderState::Article) return row.onArticle;
    return Action::None;
}
