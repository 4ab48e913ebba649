// The reader's judgement of an issue's code page, made once as the issue
// opens, against opening that issue: on the demo issue and on the 8 MB one.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_issue.h"
#include "magazine/code_page_guess.h"

namespace {

// Arg 0: the demo issue (bench/run builds it); 1: the 8 MB bench issue.
std::string issueFile(int64_t which) {
    return which == 0 ? std::string(ZP_DEMO_ISSUE) : benchIssue().file.string();
}

void BM_CodePageGuess(benchmark::State& state) {
    const auto session = std::make_unique<ReaderSession>(issueFile(state.range(0)));
    if (session->magazine.archive->ripper->fileSize == 0) {
        state.SkipWithError("the issue did not load");
        return;
    }
    for (auto _ : state) {
        CodePageGuess guess = CodePageGuess::of(*session->magazine.archive);
        benchmark::DoNotOptimize(guess.score);
    }
}
BENCHMARK(BM_CodePageGuess)->Arg(0)->Arg(1);

void BM_OpenIssue(benchmark::State& state) {
    const std::string file = issueFile(state.range(0));
    for (auto _ : state) {
        const auto session = std::make_unique<ReaderSession>(file);
        if (session->magazine.archive->ripper->fileSize == 0) {
            state.SkipWithError("the issue did not load");
            return;
        }
        benchmark::DoNotOptimize(session->screen.framebuffer.get());
    }
}
BENCHMARK(BM_OpenIssue)->Arg(0);

}  // namespace
