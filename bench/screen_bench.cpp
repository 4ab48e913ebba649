// One draw of each whole screen of the reader, over the bench issue. Their
// ratio to drawPicture alone is what the text and the layout add.
#include <benchmark/benchmark.h>

#include "app/navigation.h"
#include "bench/bench_issue.h"

namespace {

// The session with the item on `line` opened, as Enter on the contents does.
std::unique_ptr<ReaderSession> openedAt(int32_t line) {
    auto session = benchIssue().open();
    session->navigation.selectedLine = line;
    openSelectedItem(session->magazine, session->navigation);
    return session;
}

template <typename Draw>
void drawLoop(benchmark::State& state, ReaderSession& session, Draw draw) {
    for (auto _ : state) {
        draw(session.magazine, session.navigation, session.screen);
        benchmark::DoNotOptimize(session.screen.framebuffer.get());
        benchmark::ClobberMemory();
    }
}

void BM_TitleScreen(benchmark::State& state) {
    const auto session = benchIssue().open();
    drawLoop(state, *session, [](Magazine& m, Navigation&, Screen& s) { s.drawTitleScreen(m); });
}
BENCHMARK(BM_TitleScreen);

// The first page of the contents with the selection bar on its first item.
void BM_ContentsScreen(benchmark::State& state) {
    const auto session = benchIssue().open();
    session->navigation.state = ReaderState::Contents;
    session->navigation.selectedLine = benchIssue().firstItemLine;
    drawLoop(state, *session, [](Magazine& m, Navigation& n, Screen& s) {
        s.drawContentsScreen(m, n.contentsPage, n.selectedLine);
    });
}
BENCHMARK(BM_ContentsScreen);

// A page from the middle of an article from the middle of the contents: the
// lines are found by reading the text from its start, so later pages cost more.
void BM_ArticleScreen(benchmark::State& state) {
    const auto session = openedAt(benchIssue().articleLine);
    Navigation& navigation = session->navigation;
    if (navigation.state != ReaderState::Article || !navigation.article) {
        state.SkipWithError("the article did not open");
        return;
    }
    navigation.articlePage =
        navigation.article->countLines() / session->magazine.linesPerColumn / 2;
    drawLoop(state, *session, [](Magazine& m, Navigation& n, Screen& s) {
        s.drawArticleScreen(m, n.article.get(), n.currentItem, n.articlePage);
    });
}
BENCHMARK(BM_ArticleScreen);

void BM_PictureScreen(benchmark::State& state) {
    const auto session = openedAt(benchIssue().pictureLine);
    if (session->navigation.state != ReaderState::Picture) {
        state.SkipWithError("the picture did not open");
        return;
    }
    drawLoop(state, *session, [](Magazine&, Navigation& n, Screen& s) {
        s.drawPictureScreen(n.picture, n.palette);
    });
}
BENCHMARK(BM_PictureScreen);

}  // namespace
