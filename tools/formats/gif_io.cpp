/*
 * Encodes palette indices as a GIF in memory through giflib and writes the file only after the
 * encoder has closed without error, so a failed encode leaves the target untouched.
 */
#include "tools/formats/gif_io.h"

#include <gif_lib.h>

#include <utility>
#include <vector>

#include "tools/support/file_io.h"

namespace {

// giflib's output function: appends to the bytes being encoded.
int appendGifBytes(GifFileType* gif, const GifByteType* data, int count) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + count);
    // giflib takes any count other than the one it passed as a failed write.
    return count;
}

}  // namespace

Status writeGif(const std::string& path, std::span<const uint8_t> pixels, int width, int height,
                std::span<const uint8_t> palette, bool interlaced) {
    const int colours = static_cast<int>(palette.size() / 3);
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height) {
        return Error{"pixel count does not match the picture size"};
    }
    int error = 0;
    std::vector<uint8_t> encoded;
    GifFileType* gif = EGifOpen(&encoded, appendGifBytes, &error);
    if (!gif) return Error{"cannot write"};
    std::vector<GifColorType> entries(colours);
    for (int i = 0; i < colours; ++i)
        entries[i] = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
    // giflib makes a map only for a power of two of colours; for other counts it returns null,
    // which ends in "cannot write".
    ColorMapObject* map = GifMakeMapObject(colours, entries.data());
    bool ok = map && EGifPutScreenDesc(gif, width, height, 8, 0, map) != GIF_ERROR &&
              EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr) != GIF_ERROR;
    std::vector<int> rows;
    if (interlaced) {
        // giflib only marks the picture as interlaced; the rows must be handed over in pass order.
        // For a height of 10 that is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
        for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
            for (int y = start; y < height; y += step) rows.push_back(y);
        }
    } else {
        for (int y = 0; y < height; ++y) rows.push_back(y);
    }
    for (int y : rows) {
        if (!ok) break;
        // A copy of the row, because EGifPutLine takes a pointer to non-const pixels and may mask
        // them in place.
        std::vector<GifPixelType> line(pixels.begin() + static_cast<ptrdiff_t>(y) * width,
                                       pixels.begin() + static_cast<ptrdiff_t>(y + 1) * width);
        ok = EGifPutLine(gif, line.data(), width) != GIF_ERROR;
    }
    GifFreeMapObject(map);
    // The close comes first in the condition so that it runs even after a failed row. It also
    // writes the trailer, so the bytes are complete only after it.
    if (EGifCloseFile(gif, &error) == GIF_ERROR || !ok) return Error{"cannot write"};
    return writeFile(path, encoded);
}
