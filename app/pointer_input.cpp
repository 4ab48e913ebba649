#include "app/pointer_input.h"

#include "app/navigation.h"
#include "common/screen_size.h"
#include "magazine/magazine.h"
#include "screens/contents_columns.h"

Action pointerMeaning(ReaderState state, const ActionEvent& input) {
    const bool onPage = state == ReaderState::Article || state == ReaderState::Picture;
    if (input.action == Action::ClickBack) return onPage ? Action::Back : Action::None;
    if (input.action != Action::Click) return Action::None;
    if (state == ReaderState::Title) return Action::Open;
    if (!input.point) return Action::None;
    if (state == ReaderState::Contents) return Action::Open;
    return input.point->x >= kScreenWidth / 2 ? Action::MoveRight : Action::MoveLeft;
}

void mapPointer(Magazine& magazine, Navigation& navigation, KeyTable keys,
                std::optional<ScreenPoint> point) {
    for (const ActionKey& key : actionKeys()) {
        if (!key.pointerButton()) continue;
        if (!keys[key.virtualKey]) continue;
        keys[key.virtualKey] = 0;
        const Action meaning = pointerMeaning(navigation.state, {key.action, point});
        if (meaning == Action::None) continue;
        if (navigation.state == ReaderState::Contents && meaning == Action::Open) {
            const ContentsColumns columns{
                .textLeft = magazine.textLeft,
                .textTop = magazine.textTop,
                .perColumn = magazine.linesPerColumn,
                .page = navigation.contentsPage,
                .lineCount = magazine.contents->textBlock->countLines(),
            };
            const std::optional<int32_t> line = contentsLineAt(columns, *point);
            if (!line || magazine.contents->itemNumber(*line) == 0) continue;
            navigation.selectedLine = *line;
        }
        keys[actionVirtualKey(meaning)] = 1;
    }
}
