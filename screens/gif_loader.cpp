#include "screens/gif_loader.h"

#include <gif_lib.h>

#include <cstring>
#include <memory>
#include <string>

#include "common/screen_size.h"

namespace {

// giflib's input state: the slot's bytes still to be delivered.
struct GifMemoryReader {
    const uint8_t* position;
    const uint8_t* end;
};

// giflib's input function. Delivers at most what is left of the slot, so a
// truncated GIF ends in giflib's read error instead of a read past the slot.
int ReadGifMemory(GifFileType* gif, GifByteType* buffer, int count) {
    auto* reader = static_cast<GifMemoryReader*>(gif->UserData);
    if (count <= 0) return 0;
    const int64_t left = reader->end - reader->position;
    const int64_t n = left < count ? left : count;
    std::memcpy(buffer, reader->position, static_cast<size_t>(n));
    reader->position += n;
    return static_cast<int>(n);
}

// Closes the handle on the early-return paths; there its result does not matter.
struct GifCloser {
    void operator()(GifFileType* gif) const {
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

// Writes the map's colours into the 6-bit palette; entries past the map stay.
bool applyColourMap(const ColorMapObject* map, uint8_t* palette) {
    if (!map) return true;
    if (map->ColorCount < 0 || map->ColorCount > 256 || !map->Colors) return false;
    for (int i = map->ColorCount - 1; i >= 0; --i) {
        palette[3 * i] = map->Colors[i].Red >> 2;
        palette[3 * i + 1] = map->Colors[i].Green >> 2;
        palette[3 * i + 2] = map->Colors[i].Blue >> 2;
    }
    return true;
}

// The image's data blocks, read and dropped: an image without pixels has no
// rows to ask for, yet its data stands between it and the next record.
bool skipImageData(GifFileType* gif) {
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR) return false;
    while (block) {
        if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return false;
    }
    return true;
}

// The most pixels one decode writes, over all its images: sixteen full
// screens. A GIF of thousands of full-screen frames would otherwise hold the
// reader's window for seconds; past this the picture shows what it has.
constexpr int64_t kMaxDecodedPixels = int64_t{16} * kPictureBytes;

enum class RowsRead { Error, All, BudgetSpent };

// Decodes the image's rows while each fits in what is left of `budget`.
RowsRead decodeRows(GifFileType* gif, uint8_t* picture, int64_t pitch, int64_t& budget) {
    const GifImageDesc& image = gif->Image;
    const auto decodeRow = [&](int64_t row) {
        budget -= image.Width;
        uint8_t* line = picture + pitch * (image.Top + row) + image.Left;
        return DGifGetLine(gif, line, image.Width) != GIF_ERROR;
    };
    if (!image.Interlace) {
        for (int64_t row = 0; row < image.Height; ++row) {
            if (budget < image.Width) return RowsRead::BudgetSpent;
            if (!decodeRow(row)) return RowsRead::Error;
        }
        return RowsRead::All;
    }
    static constexpr int kPassStart[4] = {0, 4, 2, 1};
    static constexpr int kPassStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int64_t row = kPassStart[pass]; row < image.Height; row += kPassStep[pass]) {
            if (budget < image.Width) return RowsRead::BudgetSpent;
            if (!decodeRow(row)) return RowsRead::Error;
        }
    }
    return RowsRead::All;
}

// Notes giflib's error `code` as what stopped the decode.
void failWith(GifDecoding& outcome, int code) {
    outcome.giflibError = code;
    const char* text = GifErrorString(code);
    outcome.reason = text ? text : "undefined GIF-LIB error " + std::to_string(code);
}

// The decode; false when it failed, with `outcome` saying why.
bool decodeGif(const uint8_t* data, int32_t length, uint8_t* picture, uint8_t* palette,
               GifDecoding& outcome) {
    if (!data || length < 0) {
        outcome.reason = "no data";
        return false;
    }
    GifMemoryReader reader{data, data + length};
    int openError = 0;
    GifHandle gif(DGifOpen(&reader, ReadGifMemory, &openError));
    if (!gif) {
        failWith(outcome, openError);
        return false;
    }

    const int64_t width = gif->SWidth;
    const int64_t height = gif->SHeight;
    outcome.width = gif->SWidth;
    outcome.height = gif->SHeight;
    if (width < 0 || height < 0 || width * height > kPictureBytes) {
        outcome.reason = "its screen is larger than the reader's 640x480 picture";
        return false;
    }
    // The first row is laid even for a screen without rows.
    const int64_t rows = height > 0 ? height : 1;
    std::memset(picture, gif->SBackGroundColor & 0xFF, static_cast<size_t>(width * rows));
    outcome.pixels = width * rows;

    int64_t budget = kMaxDecodedPixels;
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    do {
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) {
            failWith(outcome, gif->Error);
            return false;
        }
        if (record == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif.get()) == GIF_ERROR) {
                failWith(outcome, gif->Error);
                return false;
            }
            // giflib keeps a copy of every descriptor for its high-level API;
            // drop them so that a GIF of many images costs no more than one.
            GifFreeSavedImages(gif.get());
            gif->ImageCount = 0;

            const GifImageDesc& image = gif->Image;
            if (!applyColourMap(image.ColorMap ? image.ColorMap : gif->SColorMap, palette)) {
                outcome.reason = "a colour map of more than 256 colours";
                return false;
            }
            if (image.Left < 0 || image.Top < 0 || image.Width < 0 || image.Height < 0 ||
                int64_t{image.Left} + image.Width > width ||
                int64_t{image.Top} + image.Height > height) {
                outcome.reason = "an image reaches outside the GIF's screen";
                return false;
            }
            const int64_t before = budget;
            const RowsRead read = image.Width == 0 || image.Height == 0
                                      ? (skipImageData(gif.get()) ? RowsRead::All : RowsRead::Error)
                                      : decodeRows(gif.get(), picture, width, budget);
            outcome.pixels += before - budget;
            if (read == RowsRead::Error) {
                failWith(outcome, gif->Error);
                return false;
            }
            // The picture so far is the picture: the rest of the GIF is not read.
            if (read == RowsRead::BudgetSpent) break;
        } else if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) {
                failWith(outcome, gif->Error);
                return false;
            }
            while (block) {
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) {
                    failWith(outcome, gif->Error);
                    return false;
                }
            }
        }
    } while (record != TERMINATE_RECORD_TYPE);

    // giflib frees the handle even when closing fails.
    int closeError = 0;
    if (DGifCloseFile(gif.release(), &closeError) == GIF_ERROR) {
        failWith(outcome, closeError);
        return false;
    }
    return true;
}
}  // namespace

GifDecoding LoadGif(const uint8_t* data, int32_t length, uint8_t* picture, uint8_t* palette) {
    GifDecoding outcome;
    outcome.ok = decodeGif(data, length, picture, palette, outcome);
    return outcome;
}

std::optional<std::string> giflibErrorLine(const GifDecoding& decoding) {
    if (decoding.ok || !decoding.giflibError) return std::nullopt;
    if (const char* text = GifErrorString(*decoding.giflibError)) {
        return "\nGIF-LIB error: " + std::string(text) + ".\n";
    }
    return "\nGIF-LIB undefined error " + std::to_string(*decoding.giflibError) + ".\n";
}
