// Decoding a 640x480 256-colour GIF from memory, against giflib's own
// DGifSlurp of the same bytes through the same kind of input function.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cstring>
#include <vector>

#include "bench/bench_issue.h"
#include "screens/gif_loader.h"

namespace {

// A read cursor over bytes owned elsewhere; readMemory advances `position` until it meets `end`.
struct MemoryInput {
    const uint8_t* position;
    const uint8_t* end;
};

// giflib calls this for each piece of input it wants. Near the end it hands over what is left, so
// a request for 256 bytes with 10 remaining returns 10, and later ones return 0, which giflib sees
// as a short read.
int readMemory(GifFileType* gif, GifByteType* buffer, int count) {
    auto* input = static_cast<MemoryInput*>(gif->UserData);
    const int64_t left = input->end - input->position;
    const int64_t n = left < count ? left : count;
    std::memcpy(buffer, input->position, static_cast<size_t>(n));
    input->position += n;
    return static_cast<int>(n);
}

// The GIF's raster as DGifSlurp gives it; empty when giflib fails.
std::vector<uint8_t> slurp(const fixtures::Bytes& file) {
    // giflib keeps the address of this object as UserData, so it has to outlive the DGifCloseFile
    // call.
    MemoryInput input{file.data(), file.data() + file.size()};
    int error = 0;
    GifFileType* gif = DGifOpen(&input, readMemory, &error);
    if (!gif) return {};
    std::vector<uint8_t> raster;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
        const SavedImage& image = gif->SavedImages[0];
        const auto size = static_cast<size_t>(image.ImageDesc.Width) * image.ImageDesc.Height;
        // RasterBits holds one byte per pixel and belongs to giflib, so the copy is made before
        // the file is closed.
        raster.assign(image.RasterBits, image.RasterBits + size);
    }
    DGifCloseFile(gif, &error);
    return raster;
}

void BM_LoadGif(benchmark::State& state) {
    const fixtures::Bytes& file = benchIssue().gif;
    std::vector<uint8_t> picture(kPictureBytes), palette(kPaletteBytes);
    // Checks the result once, outside the timing, so that a fast but wrong decoder gives no
    // figure. A giflib failure also ends here, because its empty raster cannot equal the full-size
    // picture.
    if (!LoadGif(file.data(), static_cast<int32_t>(file.size()), picture.data(), palette.data())
             .ok ||
        picture != slurp(file)) {
        state.SkipWithError("LoadGif does not give giflib's picture");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadGif(file.data(), static_cast<int32_t>(file.size()),
                                         picture.data(), palette.data()));
        // Makes the compiler treat the pixels written through the output buffers as observed, so
        // those stores stay in the timed work. The buffers are reused, which leaves their
        // allocation out of the time.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LoadGif);

void BM_DGifSlurp(benchmark::State& state) {
    const fixtures::Bytes& file = benchIssue().gif;
    for (auto _ : state) {
        // Decoding moves the cursor to the end of the data, so each iteration needs a fresh one.
        // Opening and closing the GIF are part of the time measured here.
        MemoryInput input{file.data(), file.data() + file.size()};
        int error = 0;
        GifFileType* gif = DGifOpen(&input, readMemory, &error);
        benchmark::DoNotOptimize(DGifSlurp(gif));
        benchmark::DoNotOptimize(gif->SavedImages);
        DGifCloseFile(gif, &error);
    }
}
BENCHMARK(BM_DGifSlurp);

}  // namespace
