// zp_bench: runs the benchmarks and prints each figure as a ratio against a
// peer measured in the same run. Google Benchmark's own flags apply
// (--benchmark_filter, --benchmark_repetitions, --benchmark_out, ...).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "bench/bare_lf_bench.h"
#include "bench/bench_issue.h"
#include "bench/child_peak.h"
#include "bench/grep_bench.h"
#include "bench/ratio_table.h"
#include "screens/palette.h"
#include "screens/picture_cache.h"

namespace {

// Each run of the grep figure reads 800 MB of issues: fewer than the others.
constexpr int kGrepRepetitions = 3;
// The text commands over a 2 MB article take a second or so a run.
constexpr int kBareLfRepetitions = 3;

// Each row joins two measurements by name. A name is either a Google Benchmark run, with its
// argument after a slash as in "BM_PictureCache/1", or a key that one of the measure functions
// sets, such as "cat lf time", which measureBareLf assembles from "cat", "lf" and "time". Renaming
// a benchmark, changing its argument or altering a key therefore needs the same change here. One
// measurement may serve several rows, and BM_DrawPicture appears both as the figure and as the
// peer.
const std::vector<RatioRow>& rows() {
    static const std::vector<RatioRow> kRows = {
        {"drawPicture, 640×480", "BM_DrawPicture", "BM_SdlBlitIndexed",
         "SDL_BlitSurface INDEX8 → XRGB8888", 1.0, true},
        {"drawPicture, 640×480", "BM_DrawPicture", "BM_MemcpyFrame", "memcpy of 1,228,800 bytes",
         2.0},
        {"drawPicture, portable path", "BM_DrawPicturePath/0", "BM_SdlBlitIndexed",
         "SDL_BlitSurface INDEX8 → XRGB8888", 1.0, true},
        {"drawPicture, portable path", "BM_DrawPicturePath/0", "BM_MemcpyFrame",
         "memcpy of 1,228,800 bytes", 2.0},
        {"drawPicture, AVX-512 VBMI path", "BM_DrawPicturePath/1", "BM_SdlBlitIndexed",
         "SDL_BlitSurface INDEX8 → XRGB8888", 1.0, true},
        {"drawPicture, AVX-512 VBMI path", "BM_DrawPicturePath/1", "BM_MemcpyFrame",
         "memcpy of 1,228,800 bytes", 2.0},
        {"Picture cache hit (portable path)", "BM_PictureCache/1", "BM_DrawPicturePath/0",
         "drawPicture, portable path"},
        {"Picture cache miss (portable path)", "BM_PictureCache/0", "BM_DrawPicturePath/0",
         "drawPicture, portable path"},
        {"Picture cache, memory when full", "picture cache", "framebuffer", "the framebuffer", 0,
         false, "MB"},
        {"Present conversion to 16 bits", "BM_ConvertFrame/16", "BM_SdlConvertPixels/16",
         "SDL_ConvertPixels → RGB565", 1.0},
        {"Present conversion to 24 bits", "BM_ConvertFrame/24", "BM_SdlConvertPixels/24",
         "SDL_ConvertPixels → BGR24", 1.0},
        {"Title screen", "BM_TitleScreen", "BM_DrawPicture", "drawPicture"},
        {"Contents screen, page 1", "BM_ContentsScreen", "BM_DrawPicture", "drawPicture"},
        {"Article screen, middle page", "BM_ArticleScreen", "BM_DrawPicture", "drawPicture"},
        {"Picture screen", "BM_PictureScreen", "BM_DrawPicture", "drawPicture"},
        {"LoadGif, 640×480, 256 colours", "BM_LoadGif", "BM_DGifSlurp",
         "giflib DGifSlurp, same bytes", 1.1},
        {"Open an 8 MB issue (Magazine)", "BM_OpenMagazine", "BM_FreadIssue",
         "one fread into a fresh buffer", 1.2},
        {"Code page guess, the demo issue", "BM_CodePageGuess/0", "BM_OpenIssue/0",
         "opening the same issue"},
        {"Code page guess, an 8 MB issue", "BM_CodePageGuess/1", "BM_OpenMagazine",
         "opening the same issue"},
        {"Read an 8 MB issue from a .zip", "BM_ReadZipMember", "BM_ReadIssueFile",
         "the same file read from disk"},
        {"Read a manifest of 100,000 slots", "BM_ReadManifest", "BM_JsonParseManifest",
         "json::parse of the same bytes", 2.0, false, "ms"},
        {"zptool grep, 100 copies of the issue", "grep ours", "grep peer",
         "GNU grep -E -n over their export text", 2.0, false, "ms"},
        {"export html, a million lone LF, time", "export html lf time", "export html crlf time",
         "the same size in CR LF lines", 2.0, false, "ms"},
        {"export html, a million lone LF, peak", "export html lf peak", "export html crlf peak",
         "the same size in CR LF lines", 2.0, false, "MB"},
        {"export text, a million lone LF, time", "export text lf time", "export text crlf time",
         "the same size in CR LF lines", 2.0, false, "ms"},
        {"export text, a million lone LF, peak", "export text lf peak", "export text crlf peak",
         "the same size in CR LF lines", 2.0, false, "MB"},
        {"cat, a million lone LF, time", "cat lf time", "cat crlf time",
         "the same size in CR LF lines", 2.0, false, "ms"},
        {"cat, a million lone LF, peak", "cat lf peak", "cat crlf peak",
         "the same size in CR LF lines", 2.0, false, "MB"},
        {"grep, a million lone LF, time", "grep lf time", "grep crlf time",
         "the same size in CR LF lines", 2.0, false, "ms"},
        {"grep, a million lone LF, peak", "grep lf peak", "grep crlf peak",
         "the same size in CR LF lines", 2.0, false, "MB"},
        {"zptool render, peak resident set", "render peak", "issue size", "issue file size", 0,
         false, "MB"},
        {"… less zptool --version's peak", "render peak above program", "issue size",
         "issue file size", 0, false, "MB"},
    };
    return kRows;
}

// Peak memory of rendering the cover picture (title, contents, Enter on the
// first item: a GIF decoded into the picture buffer) to a PNG.
void measureRender(RatioTable& table) {
    const BenchIssue& issue = benchIssue();
    // The picture goes beside the issue's file, in the temporary folder that is removed at exit.
    const std::string png = (issue.file.parent_path() / "screen.png").string();
    const int64_t render = childPeakBytes(
        {ZP_TOOL_PATH, "render", issue.file.string(), "--keys", "Enter,Enter", "-o", png});
    // The same program doing next to nothing gives the baseline for the "above program" row.
    const int64_t alone = childPeakBytes({ZP_TOOL_PATH, "--version"});
    constexpr double kMB = 1e6;
    // Set ahead of the failure check, because the issue's size is known whether or not the child
    // processes ran.
    table.setValue("issue size", static_cast<double>(issue.bytes.size()) / kMB);
    // Both rows fail together even if only one run did, since the second figure is the difference
    // of the two peaks.
    if (render < 0 || alone < 0) {
        const std::string reason = "needs " + std::string(kGnuTime) + " and zptool";
        table.setFailure("render peak", reason);
        table.setFailure("render peak above program", reason);
        return;
    }
    // Sizes are in decimal megabytes: a peak of 20,971,520 bytes is entered as about 20.97. The
    // issue size uses the same divisor, so the ratio does not depend on the unit.
    table.setValue("render peak", static_cast<double>(render) / kMB);
    table.setValue("render peak above program", static_cast<double>(render - alone) / kMB);
}

// What the picture cache holds once full, against the framebuffer it copies.
void measurePictureCache(RatioTable& table) {
    const BenchIssue& issue = benchIssue();
    // The choice of path is shared by the whole process, so it is noted here and put back after
    // the loop. Where the portable path was already in use, the restoring call passes true and the
    // path stays portable.
    const bool wasPortable = currentPicturePath() == PicturePath::Portable;
    forcePortablePicturePath(true);
    PictureCache cache;
    // A private copy, because the loop changes a pixel and the shared issue is const.
    std::vector<uint8_t> picture = issue.picture;
    std::vector<uint32_t> framebuffer(kScreenPixels);
    for (int n = 0; n < PictureCache::kEntries; ++n) {
        // Changing a single index makes each picture differ from those before it, so every draw
        // brings the cache new content and the loop offers as many pictures as it has entries. The
        // byte keeps them distinct as long as kEntries is at most 256.
        picture[0] = static_cast<uint8_t>(n);
        cache.draw(framebuffer.data(), picture.data(), issue.palette.data());
    }
    forcePortablePicturePath(wasPortable);
    constexpr double kMB = 1e6;
    table.setValue("picture cache", static_cast<double>(cache.bytesHeld()) / kMB);
    // Four bytes for each of the 640 × 480 pixels make 1,228,800 bytes, entered as 1.2288.
    table.setValue("framebuffer", sizeof(uint32_t) * kScreenPixels / kMB);
}

}  // namespace

int main(int argc, char** argv) {
    // --portable: drawPicture and every screen take the portable path, as on a
    // processor without the faster ones (bench/run --portable).
    std::vector<char*> arguments(argv, argv + argc);
    // Comparing with a std::string makes the search match the text of each argument; two char
    // pointers would be compared by address. The search starts after the program name.
    const auto portable =
        std::find(arguments.begin() + 1, arguments.end(), std::string("--portable"));
    const bool forced = portable != arguments.end();
    // The flag has to go before Google Benchmark sees the arguments, as it would be reported as
    // unrecognised. Only the first occurrence is removed, so repeating it ends the program with
    // code 2.
    if (forced) arguments.erase(portable);
    forcePortablePicturePath(forced);
    // Counted before the null pointer is added, as argc excludes the terminator. argv is taken
    // after that, because push_back may move the array.
    argc = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    argv = arguments.data();
    // Printed after the path has been forced, so it names the path the benchmarks will take.
    std::cout << "drawPicture takes the " << picturePathName(currentPicturePath()) << " path"
              << (forced ? " (forced by --portable)" : "") << ".\n\n";
    benchmark::Initialize(&argc, argv);
    // Initialize strips the flags it knows and lowers argc, so whatever remains is an unknown
    // argument.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    RatioTable table;
    // The table acts as the reporter and gathers the results of the registered benchmarks. The
    // functions below add their figures to the same table, so printing has to come last. A
    // --benchmark_filter narrows only the registered benchmarks; the four measure functions run
    // regardless.
    benchmark::RunSpecifiedBenchmarks(&table);
    measurePictureCache(table);
    measureRender(table);
    measureGrep(table, kGrepRepetitions);
    measureBareLf(table, kBareLfRepetitions);
    table.print(std::cout, rows());
    benchmark::Shutdown();
    return 0;
}
