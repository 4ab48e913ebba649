// Turning a full 8-bit picture into framebuffer pixels, against SDL's own
// indexed-to-XRGB8888 blit and against the memory floor of copying the frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_issue.h"
#include "screens/palette.h"
#include "screens/picture_cache.h"

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

void BM_DrawPicture(benchmark::State& state) {
    const BenchIssue& issue = benchIssue();
    std::vector<uint32_t> framebuffer(kPictureBytes);
    for (auto _ : state) {
        drawPicture(framebuffer.data(), issue.picture.data(), issue.palette.data());
        benchmark::DoNotOptimize(framebuffer.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawPicture);

// Each of drawPicture's paths, whichever one the processor would take: the
// table shows them all on any machine, those it cannot run as failed.
void BM_DrawPicturePath(benchmark::State& state) {
    const auto path = static_cast<PicturePath>(state.range(0));
    const BenchIssue& issue = benchIssue();
    std::vector<uint32_t> framebuffer(kPictureBytes);
    if (!drawPictureBy(path, framebuffer.data(), issue.picture.data(), issue.palette.data())) {
        const std::string reason =
            std::string("this processor lacks the ") + picturePathName(path) + " instructions";
        state.SkipWithError(reason.c_str());
        return;
    }
    for (auto _ : state) {
        drawPictureBy(path, framebuffer.data(), issue.picture.data(), issue.palette.data());
        benchmark::DoNotOptimize(framebuffer.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawPicturePath)
    ->Arg(static_cast<int>(PicturePath::Portable))
    ->Arg(static_cast<int>(PicturePath::BytePermute));

// The screens' picture cache on the portable path (the only one it keeps
// pictures for): drawing the same picture again (a hit), and drawing three
// pictures in turn, one more than it keeps (every draw a miss).
void BM_PictureCache(benchmark::State& state) {
    const bool hits = state.range(0) != 0;
    const BenchIssue& issue = benchIssue();
    std::vector<uint8_t> pictures[3] = {issue.picture, issue.picture, issue.picture};
    pictures[1][0] ^= 1;
    pictures[2][0] ^= 2;
    std::vector<uint32_t> framebuffer(kPictureBytes);
    const bool wasPortable = currentPicturePath() == PicturePath::Portable;
    forcePortablePicturePath(true);
    PictureCache cache;
    size_t turn = 0;
    for (auto _ : state) {
        const std::vector<uint8_t>& picture = pictures[hits ? 0 : turn++ % 3];
        cache.draw(framebuffer.data(), picture.data(), issue.palette.data());
        benchmark::DoNotOptimize(framebuffer.data());
        benchmark::ClobberMemory();
    }
    forcePortablePicturePath(wasPortable);
}
BENCHMARK(BM_PictureCache)->Arg(1)->Arg(0);

// The same picture and palette as an SDL_PIXELFORMAT_INDEX8 surface, blitted
// into a preallocated XRGB8888 surface. The pixels must come out as ours do.
void BM_SdlBlitIndexed(benchmark::State& state) {
    const BenchIssue& issue = benchIssue();
    Surface source(
        SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 8, SDL_PIXELFORMAT_INDEX8));
    Surface target(
        SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_RGB888));
    if (!source || !target) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Color colours[256];
    for (int i = 0; i < 256; ++i) {
        const uint32_t pixel = paletteColour(issue.palette.data() + 3 * i);
        colours[i] = {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                      static_cast<uint8_t>(pixel), 255};
    }
    SDL_SetPaletteColors(source->format->palette, colours, 0, 256);
    for (int y = 0; y < kScreenHeight; ++y) {
        std::memcpy(static_cast<uint8_t*>(source->pixels) + y * source->pitch,
                    issue.picture.data() + y * kScreenWidth, kScreenWidth);
    }

    std::vector<uint32_t> ours(kPictureBytes);
    drawPicture(ours.data(), issue.picture.data(), issue.palette.data());
    SDL_BlitSurface(source.get(), nullptr, target.get(), nullptr);
    for (int y = 0; y < kScreenHeight; ++y) {
        if (std::memcmp(static_cast<uint8_t*>(target->pixels) + y * target->pitch,
                        ours.data() + y * kScreenWidth, kScreenWidth * 4) != 0) {
            state.SkipWithError("SDL's pixels differ from drawPicture's");
            return;
        }
    }

    for (auto _ : state) {
        SDL_BlitSurface(source.get(), nullptr, target.get(), nullptr);
        benchmark::DoNotOptimize(target->pixels);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SdlBlitIndexed);

// Copying a finished frame: no conversion can write the framebuffer faster.
void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<uint32_t> source(kPictureBytes, 0x00FC8004);
    std::vector<uint32_t> target(kPictureBytes);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), target.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyFrame);

}  // namespace
