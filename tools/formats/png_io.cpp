/*
 * Reads and writes PNG files as RGB pixels or as palette indices. The writers encode in memory and
 * pass the result to writeFile; the readers load the whole file under a size cap and check the
 * header's dimensions before allocating pixels. readRgbPng uses libpng's simplified interface,
 * which converts other colour types. readIndexedPng needs the stored indices and palette as they
 * are, so it drives the low-level interface with its own callbacks and setjmp.
 */
#include "tools/formats/png_io.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include "screens/png_encoder.h"
#include "tools/support/file_io.h"

Status writeRgbPng(const std::string& path, const uint32_t* pixels, int width, int height) {
    // A side of zero or less gives an empty span, so a negative size is never converted into a
    // huge count.
    const size_t count = width > 0 && height > 0 ? static_cast<size_t>(width) * height : 0;
    const std::vector<uint8_t> encoded = encodeRgbPng(std::span(pixels, count), width, height);
    if (encoded.empty()) return Error{"cannot write PNG"};
    return writeFile(path, encoded);
}

namespace {

// Pictures here are at most a screen; a PNG file is far smaller than this,
// and a header claiming more only wastes memory.
constexpr uint64_t kMaxPngFile = 64 << 20;
// Bounds the memory a header can ask for: 4096 x 4096 in RGB takes 50,331,648 bytes.
constexpr png_uint_32 kMaxPngSide = 4096;

std::string sizeText(png_uint_32 width, png_uint_32 height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// The reason a PNG of this header size is not taken; empty when it is.
std::string refusedSize(png_uint_32 width, png_uint_32 height, PngSize wanted) {
    // A wanted width of 0 or less means that any size up to kMaxPngSide is taken.
    if (wanted.width > 0 && (width != static_cast<png_uint_32>(wanted.width) ||
                             height != static_cast<png_uint_32>(wanted.height))) {
        return "picture is " + sizeText(width, height) + ", must be " +
               sizeText(static_cast<png_uint_32>(wanted.width),
                        static_cast<png_uint_32>(wanted.height));
    }
    if (width > kMaxPngSide || height > kMaxPngSide) {
        return "picture too large (" + sizeText(width, height) + ")";
    }
    return {};
}

}  // namespace

Result<RgbImage> readRgbPng(const std::string& path, PngSize size) {
    const Result<Bytes> file = readFile(path, kMaxPngFile);
    if (!file) return Error{file.error()};
    png_image image;
    // libpng requires the structure to be zeroed, apart from the version, before the read begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file->data(), file->size())) {
        return Error{image.message};
    }
    if (const std::string refused = refusedSize(image.width, image.height, size);
        !refused.empty()) {
        png_image_free(&image);
        return Error{refused};
    }
    // Must be set before PNG_IMAGE_SIZE, which works out the buffer size from the format: 3 bytes
    // a pixel here, so 100 x 50 needs 15,000.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // With no background given, libpng composes transparent pixels onto what the buffer already
    // holds. The vector starts as zeros, so they blend towards black.
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return Error{image.message};
    }
    RgbImage result;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    result.rgb = std::move(rgb);
    return result;
}

Status writeIndexedPng(const std::string& path, std::span<const uint8_t> pixels, int width,
                       int height, std::span<const uint8_t> palette) {
    const size_t entries = palette.size() / 3;
    // Indices are single bytes, so more than 256 entries could not be addressed.
    if (entries == 0 || entries > 256 || palette.size() % 3 != 0) {
        return Error{"bad palette size"};
    }
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height) {
        return Error{"pixel count does not match the picture size"};
    }
    std::string failure;
    const std::vector<uint8_t> encoded = encodeIndexedPng(pixels, width, height, palette, &failure);
    if (encoded.empty()) return Error{failure.empty() ? "cannot write PNG" : failure};
    return writeFile(path, encoded);
}

namespace {

// Everything the libpng calls fill in lives here, outside the frame that calls
// setjmp, so that a longjmp out of libpng skips no destructor.
struct IndexedRead {
    // A view of bytes owned by readIndexedPng, which must stay alive until the read is over.
    std::span<const uint8_t> file;
    // Never exceeds file.size(), so the subtraction in readFromMemory cannot wrap.
    size_t position = 0;
    PngSize wanted;
    png_structp png = nullptr;
    png_infop info = nullptr;
    IndexedImage* image = nullptr;
    // Kept here and not as a local of readIndexedRows, because a longjmp would skip its destructor
    // there.
    std::vector<png_bytep> rows;
    char message[200] = {};
};

// libpng requires that an error handler does not return. The text is copied first, cut to 199
// characters if longer, and the jump then lands at the setjmp in readIndexedRows.
void onPngError(png_structp png, png_const_charp text) {
    auto* read = static_cast<IndexedRead*>(png_get_error_ptr(png));
    std::snprintf(read->message, sizeof read->message, "%s", text);
    png_longjmp(png, 1);
}

// Passing a null handler instead would make libpng print its warnings to stderr.
void onPngWarning(png_structp, png_const_charp) {}

void readFromMemory(png_structp png, png_bytep into, png_size_t length) {
    auto* read = static_cast<IndexedRead*>(png_get_io_ptr(png));
    // libpng expects exactly the length it asked for, so a short file has to end in png_error,
    // which does not come back here.
    if (length > read->file.size() - read->position) png_error(png, "file ends too early");
    std::memcpy(into, read->file.data() + read->position, length);
    read->position += length;
}

// True on success; false with a message in `read` otherwise.
bool readIndexedRows(IndexedRead* read) {
    // Has to come before the libpng calls below, since any of them may report an error by jumping
    // back here. The second return, with a nonzero value, leaves with the message already stored.
    if (setjmp(png_jmpbuf(read->png))) return false;
    png_set_read_fn(read->png, read, readFromMemory);
    png_read_info(read->png, read->info);
    if (png_get_color_type(read->png, read->info) != PNG_COLOR_TYPE_PALETTE) {
        std::snprintf(read->message, sizeof read->message, "not an indexed PNG");
        return false;
    }
    const png_uint_32 width = png_get_image_width(read->png, read->info);
    const png_uint_32 height = png_get_image_height(read->png, read->info);
    if (const std::string refused = refusedSize(width, height, read->wanted); !refused.empty()) {
        std::snprintf(read->message, sizeof read->message, "%s", refused.c_str());
        return false;
    }
    png_set_packing(read->png);  // 1, 2 and 4-bit indices become one byte each
    // Lets png_read_image run all the passes of an interlaced file itself and leave complete rows.
    png_set_interlace_handling(read->png);
    // Puts the packing change into effect, so that a row takes width bytes, as the row pointers
    // below assume.
    png_read_update_info(read->png, read->info);

    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(read->png, read->info, &colours, &count);
    // The entries belong to libpng and go away with its structures, so they are copied out.
    read->image->palette.resize(static_cast<size_t>(count) * 3);
    for (int i = 0; i < count; ++i) {
        read->image->palette[3 * i] = colours[i].red;
        read->image->palette[3 * i + 1] = colours[i].green;
        read->image->palette[3 * i + 2] = colours[i].blue;
    }
    read->image->width = static_cast<int>(width);
    read->image->height = static_cast<int>(height);
    read->image->pixels.assign(static_cast<size_t>(width) * height, 0);
    read->rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        // The pixel vector must not be resized after this, or the row pointers would dangle.
        read->rows[y] = read->image->pixels.data() + static_cast<size_t>(y) * width;
    }
    png_read_image(read->png, read->rows.data());
    png_read_end(read->png, nullptr);
    return true;
}

}  // namespace

Result<IndexedImage> readIndexedPng(const std::string& path, PngSize size) {
    const Result<Bytes> file = readFile(path, kMaxPngFile);
    if (!file) return Error{file.error()};
    IndexedImage image;
    IndexedRead read;
    read.image = &image;
    read.file = *file;
    read.wanted = size;
    // The length is tested first, because png_sig_cmp reads 8 bytes.
    if (file->size() < 8 || png_sig_cmp(file->data(), 0, 8) != 0) {
        return Error{"not a PNG file"};
    }
    // Must agree with png_set_sig_bytes below: the signature is already checked, so reading
    // resumes at byte 8 and libpng is told not to expect it again.
    read.position = 8;
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, onPngError, onPngWarning);
    if (read.png) read.info = png_create_info_struct(read.png);
    bool ok = false;
    if (read.png && read.info) {
        png_set_sig_bytes(read.png, 8);
        ok = readIndexedRows(&read);
    } else {
        std::snprintf(read.message, sizeof read.message, "out of memory");
    }
    // Runs on success and failure alike, and copes with a null png or info when creating them
    // failed. The message lives in read, so it is still there for the error below.
    png_destroy_read_struct(&read.png, &read.info, nullptr);
    if (!ok) return Error{read.message};
    return image;
}
