// Reading the issue as a member of a .zip (deflated, inflated into memory),
// against reading the same file from disk, both as the desktop host reads.
#include <benchmark/benchmark.h>

#include <climits>
#include <filesystem>
#include <string>

#include "archives/issue_source.h"
#include "bench/bench_issue.h"
#include "common/regular_file.h"
#include "support/archive_writer.h"

namespace {

// The bench issue deflated into a zip beside it, written once.
const std::string& zippedIssue() {
    static const std::string zip = [] {
        const std::filesystem::path path = benchIssue().file.parent_path() / "issues.zip";
        fixtures::writeArchive(path, fixtures::ArchiveKind::Zip,
                               {{"zp05.exe", benchIssue().bytes, {}}});
        return path.string();
    }();
    return zip;
}

void BM_ReadZipMember(benchmark::State& state) {
    const std::string member = zippedIssue() + "/zp05.exe";
    for (auto _ : state) {
        // A run's first read of the member: a source of its own each time.
        IssueSource files;
        const IssueSource::Read read = files.read(member, INT32_MAX);
        if (!read.bytes || read.bytes->size() != benchIssue().bytes.size()) {
            state.SkipWithError("the member was not read");
            return;
        }
        benchmark::DoNotOptimize(read.bytes->data());
    }
}
BENCHMARK(BM_ReadZipMember);

void BM_ReadIssueFile(benchmark::State& state) {
    const std::string file = benchIssue().file.string();
    for (auto _ : state) {
        const auto bytes = readRegularFile(file, INT32_MAX);
        if (!bytes) {
            state.SkipWithError("the issue was not read");
            return;
        }
        benchmark::DoNotOptimize(bytes->data());
    }
}
BENCHMARK(BM_ReadIssueFile);

}  // namespace
