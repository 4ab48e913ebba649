/*
 * Encodes a Gif description in memory: giflib hands its output to appendOutput, which collects it
 * in the vector that gif returns. The screen descriptor comes first, then the comments, then each
 * image with its descriptor before its rows. The first failure stops further writing, and the
 * caller gets an empty result instead of a partial file.
 */
#include "support/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <memory>

namespace fixtures {

namespace {

// UserData is the vector given to EGifOpen. giflib takes a return value other than the requested
// count as a write error.
int appendOutput(GifFileType* gif, const GifByteType* bytes, int count) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + count);
    return count;
}

struct MapFree {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourMap = std::unique_ptr<ColorMapObject, MapFree>;

ColourMap makeMap(const std::vector<GifColour>& colours) {
    if (colours.empty()) return nullptr;
    // Doubling from 2 gives the sizes GifMakeMapObject accepts: 3 colours make a map of 4, whose
    // last entry stays black.
    int size = 2;
    while (size < static_cast<int>(colours.size())) size *= 2;
    std::vector<GifColorType> entries(static_cast<size_t>(size), GifColorType{0, 0, 0});
    for (size_t i = 0; i < colours.size() && i < entries.size(); ++i) {
        entries[i] = {colours[i].red, colours[i].green, colours[i].blue};
    }
    return ColourMap(GifMakeMapObject(size, entries.data()));
}

// Rows in the order the file stores them: plain, or the four interlace passes.
std::vector<int> rowOrder(int height, bool interlaced) {
    std::vector<int> rows;
    if (!interlaced) {
        for (int y = 0; y < height; ++y) rows.push_back(y);
        return rows;
    }
    // A height of 10 gives rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
    }
    return rows;
}

bool putImage(GifFileType* gif, const GifImage& image) {
    const ColourMap map = makeMap(image.colours);
    if (EGifPutImageDesc(gif, image.left, image.top, image.width, image.height, image.interlaced,
                         map.get()) == GIF_ERROR) {
        return false;
    }
    if (image.width <= 0 || image.height <= 0) {
        // No pixels: an empty run of data blocks.
        return EGifPutCodeNext(gif, nullptr) != GIF_ERROR;
    }
    const auto width = static_cast<size_t>(image.width);
    Bytes pixels = image.pixels;
    // Missing pixels become index 0 and surplus ones are dropped, so each row read below lies
    // inside the buffer.
    pixels.resize(width * static_cast<size_t>(image.height));
    for (const int y : rowOrder(image.height, image.interlaced)) {
        if (EGifPutLine(gif, pixels.data() + width * static_cast<size_t>(y), image.width) ==
            GIF_ERROR) {
            return false;
        }
    }
    return true;
}

}  // namespace

Bytes gif(const Gif& description) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendOutput, &error);
    if (!gif) return {};
    // Comment extensions belong to GIF89a. The version must be set before the screen descriptor,
    // since the file's signature is written with it.
    EGifSetGifVersion(gif, !description.comments.empty());
    const ColourMap global = makeMap(description.colours);
    int depth = global ? global->BitsPerPixel : 8;
    bool ok = EGifPutScreenDesc(gif, description.width, description.height, depth,
                                description.background, global.get()) != GIF_ERROR;
    for (const auto& comment : description.comments) {
        ok = ok && EGifPutComment(gif, comment.c_str()) != GIF_ERROR;
    }
    for (const auto& image : description.images) ok = ok && putImage(gif, image);
    // The close stands to the left of && so that it runs after an earlier failure too and releases
    // giflib's state.
    ok = EGifCloseFile(gif, &error) != GIF_ERROR && ok;
    return ok ? out : Bytes{};
}

Bytes cutShort(const Bytes& bytes, size_t length) {
    // A length past the end yields the whole input.
    return Bytes(bytes.begin(),
                 bytes.begin() + static_cast<ptrdiff_t>(std::min(length, bytes.size())));
}

}  // namespace fixtures
