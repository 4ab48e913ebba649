// Opening the issue (constructing the reader's session from the file name), against
// reading the same file with one fread into a fresh buffer of its size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "bench/bench_issue.h"

namespace {

void BM_OpenMagazine(benchmark::State& state) {
    const std::string file = benchIssue().file.string();
    for (auto _ : state) {
        // On the heap, as the reader holds it: the picture buffer lives inside.
        const auto session = std::make_unique<ReaderSession>(file);
        if (session->magazine.archive->ripper->fileSize == 0) {
            state.SkipWithError("the issue did not load");
            return;
        }
        benchmark::DoNotOptimize(session->screen.framebuffer.get());
    }
}
BENCHMARK(BM_OpenMagazine);

// The buffer is allocated in every pass, as the loader has to: a reused one
// would skip the first touch of its pages that any loading pays.
void BM_FreadIssue(benchmark::State& state) {
    const std::string file = benchIssue().file.string();
    const size_t size = benchIssue().bytes.size();
    for (auto _ : state) {
        std::FILE* in = std::fopen(file.c_str(), "rb");
        const auto buffer = std::make_unique_for_overwrite<uint8_t[]>(size);
        if (!in || std::fread(buffer.get(), 1, size, in) != size) {
            state.SkipWithError("the issue could not be read");
            if (in) std::fclose(in);
            break;
        }
        std::fclose(in);
        benchmark::DoNotOptimize(buffer.get());
    }
}
BENCHMARK(BM_FreadIssue);

}  // namespace
