// The per-frame conversion of the framebuffer to a 16- or 24-bit desktop,
// against SDL_ConvertPixels of the same frame into the same destination.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_issue.h"
#include "screens/frame_conversion.h"
#include "screens/palette.h"

namespace {

constexpr int32_t kSourcePitch = kScreenWidth * 4;

uint32_t sdlFormat(int32_t bpp) {
    return bpp == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_BGR24;
}

// The layout of the same desktop depth, as the display asks for it.
PixelLayout layoutOf(int32_t bpp) { return bpp == 16 ? PixelLayout::Rgb565 : PixelLayout::Bgr24; }

// A frame as the reader shows it: the background picture through its palette.
std::vector<uint32_t> frame() {
    const BenchIssue& issue = benchIssue();
    std::vector<uint32_t> pixels(kPictureBytes);
    drawPicture(pixels.data(), issue.picture.data(), issue.palette.data());
    return pixels;
}

void BM_ConvertFrame(benchmark::State& state) {
    const auto bpp = static_cast<int32_t>(state.range(0));
    const int32_t pitch = kScreenWidth * bytesPerPixel(layoutOf(bpp));
    const std::vector<uint32_t> source = frame();
    std::vector<uint8_t> target(static_cast<size_t>(pitch) * kScreenHeight);
    for (auto _ : state) {
        convertFrame(source, kScreenWidth, kScreenHeight, target, pitch, layoutOf(bpp));
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ConvertFrame)->Arg(16)->Arg(24);

void BM_SdlConvertPixels(benchmark::State& state) {
    const auto bpp = static_cast<int32_t>(state.range(0));
    const int32_t pitch = kScreenWidth * bytesPerPixel(layoutOf(bpp));
    const std::vector<uint32_t> source = frame();
    std::vector<uint8_t> target(static_cast<size_t>(pitch) * kScreenHeight);
    std::vector<uint8_t> ours(target.size());
    convertFrame(source, kScreenWidth, kScreenHeight, ours, pitch, layoutOf(bpp));
    if (SDL_ConvertPixels(kScreenWidth, kScreenHeight, SDL_PIXELFORMAT_RGB888, source.data(),
                          kSourcePitch, sdlFormat(bpp), target.data(), pitch) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    if (target != ours) {
        state.SkipWithError("SDL's pixels differ from convertFrame's");
        return;
    }
    for (auto _ : state) {
        SDL_ConvertPixels(kScreenWidth, kScreenHeight, SDL_PIXELFORMAT_RGB888, source.data(),
                          kSourcePitch, sdlFormat(bpp), target.data(), pitch);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SdlConvertPixels)->Arg(16)->Arg(24);

}  // namespace
