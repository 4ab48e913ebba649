/*
 * Turns a click into a navigation action in two steps: pointerMeaning judges by the screen and the
 * point alone, then mapPointer looks up the contents line under the point and moves the selection
 * before it passes Open on.
 */
#include "app/pointer_input.h"

#include "app/navigation.h"
#include "common/screen_size.h"
#include "magazine/magazine.h"
#include "screens/contents_columns.h"

Action pointerMeaning(ReaderState state, const ActionEvent& input) {
    const bool onPage = state == ReaderState::Article || state == ReaderState::Picture;
    if (input.action == Action::ClickBack) return onPage ? Action::Back : Action::None;
    if (input.action != Action::Click) return Action::None;
    // Tested before the point is, so the title opens even for a click that carries no point.
    if (state == ReaderState::Title) return Action::Open;
    if (!input.point) return Action::None;
    if (state == ReaderState::Contents) return Action::Open;
    return input.point->x >= kScreenWidth / 2 ? Action::MoveRight : Action::MoveLeft;
}

Action mapPointer(Magazine& magazine, Navigation& navigation, const ActionEvent& input) {
    const Action meaning = pointerMeaning(navigation.state, input);
    if (navigation.state == ReaderState::Contents && meaning == Action::Open) {
        const ContentsColumns columns{
            .textLeft = magazine.textLeft,
            .textTop = magazine.textTop,
            .perColumn = magazine.linesPerColumn,
            .page = navigation.contentsPage,
            .lineCount = magazine.contents->textBlock->countLines(),
        };
        // The dereference holds because on the contents pointerMeaning gives Open only after it
        // has seen a point.
        const std::optional<int32_t> line = contentsLineAt(columns, *input.point);
        if (!line || magazine.contents->itemNumber(*line) == 0) return Action::None;
        navigation.selectedLine = *line;
    }
    return meaning;
}
