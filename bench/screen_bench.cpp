// One draw of each whole screen of the reader, over the bench issue. Their
// ratio to drawPicture alone is what the text and the layout add.
#include <benchmark/benchmark.h>

#include "app/navigation.h"
#include "bench/bench_issue.h"

namespace {

// The magazine with the item on `line` opened, as Enter on the contents does.
std::unique_ptr<Magazine> openedAt(int32_t line) {
    auto magazine = benchIssue().open();
    magazine->selectedLine = line;
    openSelectedItem(*magazine);
    return magazine;
}

template <typename Draw>
void drawLoop(benchmark::State& state, Magazine& magazine, Draw draw) {
    for (auto _ : state) {
        draw(magazine);
        benchmark::DoNotOptimize(magazine.framebuffer.get());
        benchmark::ClobberMemory();
    }
}

void BM_TitleScreen(benchmark::State& state) {
    const auto magazine = benchIssue().open();
    drawLoop(state, *magazine, [](Magazine& m) { m.drawTitleScreen(); });
}
BENCHMARK(BM_TitleScreen);

// The first page of the contents with the selection bar on its first item.
void BM_ContentsScreen(benchmark::State& state) {
    const auto magazine = benchIssue().open();
    magazine->state = ReaderState::Contents;
    magazine->selectedLine = benchIssue().firstItemLine;
    drawLoop(state, *magazine, [](Magazine& m) { m.drawContentsScreen(); });
}
BENCHMARK(BM_ContentsScreen);

// A page from the middle of an article from the middle of the contents: the
// lines are found by reading the text from its start, so later pages cost more.
void BM_ArticleScreen(benchmark::State& state) {
    const auto magazine = openedAt(benchIssue().articleLine);
    if (magazine->state != ReaderState::Article || !magazine->article) {
        state.SkipWithError("the article did not open");
        return;
    }
    magazine->articlePage = magazine->article->countLines() / magazine->linesPerColumn / 2;
    drawLoop(state, *magazine, [](Magazine& m) { m.drawArticleScreen(); });
}
BENCHMARK(BM_ArticleScreen);

void BM_PictureScreen(benchmark::State& state) {
    const auto magazine = openedAt(benchIssue().pictureLine);
    if (magazine->state != ReaderState::Picture) {
        state.SkipWithError("the picture did not open");
        return;
    }
    drawLoop(state, *magazine, [](Magazine& m) { m.drawPictureScreen(); });
}
BENCHMARK(BM_PictureScreen);

}  // namespace
