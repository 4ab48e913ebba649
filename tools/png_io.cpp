/*
 * Reads and writes PNG files as RGB or indexed pictures. RGB pixels are written through
 * encodeRgbPng; indexed writing and RGB reading use libpng's simplified API. readIndexedPng uses
 * the older row-based API instead, which keeps the stored indices and palette, and there errors
 * travel by longjmp from onPngError back to readIndexedRows.
 */
#include "tools/png_io.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "screens/png_encoder.h"
#include "tools/file_io.h"

namespace {

// libpng's simplified API wants a zeroed, versioned image description.
png_image imageToWrite(int width, int height, png_uint_32 format) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    return image;
}

Error writeFailure(const png_image& image) {
    return Error{image.message[0] ? image.message : "cannot write PNG"};
}

// Encodes in memory, then writes the file whole through writeFile.
Status writePng(const std::string& path, png_image& image, const void* pixels,
                const void* colormap) {
    png_alloc_size_t size = 0;
    // A first pass without a buffer only finds the size needed. The row stride of 0 means rows lie
    // one after another without gaps.
    if (!png_image_write_get_memory_size(image, size, 0, pixels, 0, colormap)) {
        return writeFailure(image);
    }
    std::vector<uint8_t> encoded(size);
    if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, pixels, 0, colormap)) {
        return writeFailure(image);
    }
    // The second pass sets size to the bytes really written, which may be fewer than the buffer
    // holds.
    encoded.resize(size);
    return writeFile(path, encoded);
}

}  // namespace

Status writeRgbPng(const std::string& path, const uint32_t* pixels, int width, int height) {
    // A width or height of zero or less gives an empty span. The cast makes the product a size_t,
    // so it does not overflow int.
    const size_t count = width > 0 && height > 0 ? static_cast<size_t>(width) * height : 0;
    const std::vector<uint8_t> encoded = encodeRgbPng(std::span(pixels, count), width, height);
    if (encoded.empty()) return Error{"cannot write PNG"};
    return writeFile(path, encoded);
}

Result<RgbImage> readRgbPng(const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return Error{image.message};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // With no background given, transparent pixels are blended onto the buffer, which starts as
    // zeros, so they turn towards black.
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
    // 768 bytes make 256 entries, the most an 8-bit index can reach; 10 bytes are refused for the
    // odd byte left over.
    if (entries == 0 || entries > 256 || palette.size() % 3 != 0) {
        return Error{"bad palette size"};
    }
    // libpng gets a bare pointer, so the sizes must agree here or it would read past the pixels.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height) {
        return Error{"pixel count does not match the picture size"};
    }
    png_image image = imageToWrite(width, height, PNG_FORMAT_RGB_COLORMAP);
    image.colormap_entries = static_cast<png_uint_32>(entries);
    return writePng(path, image, pixels.data(), palette.data());
}

namespace {

// Everything the libpng calls fill in lives here, outside the frame that calls
// setjmp, so that a longjmp out of libpng skips no destructor.
struct IndexedRead {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    IndexedImage* image = nullptr;
    std::vector<png_bytep> rows;
    char message[200] = {};
};

// Must not return: libpng requires its error handler to leave by a jump. The message is copied
// first, cut to 199 characters.
void onPngError(png_structp png, png_const_charp text) {
    auto* read = static_cast<IndexedRead*>(png_get_error_ptr(png));
    std::snprintf(read->message, sizeof read->message, "%s", text);
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// True on success; false with a message in `read` otherwise.
bool readIndexedRows(IndexedRead* read) {
    // Gives 0 when first called; an error in a later libpng call comes back here with 1 and the
    // function fails.
    if (setjmp(png_jmpbuf(read->png))) return false;
    png_init_io(read->png, read->file);
    png_read_info(read->png, read->info);
    if (png_get_color_type(read->png, read->info) != PNG_COLOR_TYPE_PALETTE) {
        std::snprintf(read->message, sizeof read->message, "not an indexed PNG");
        return false;
    }
    const png_uint_32 width = png_get_image_width(read->png, read->info);
    const png_uint_32 height = png_get_image_height(read->png, read->info);
    // Pictures here are at most a screen; refuse sizes that would only waste memory.
    if (width > 4096 || height > 4096) {
        std::snprintf(read->message, sizeof read->message, "picture too large");
        return false;
    }
    png_set_packing(read->png);  // 1, 2 and 4-bit indices become one byte each
    // Lets png_read_image put the passes of an interlaced picture together; this and the packing
    // must be set before png_read_update_info.
    png_set_interlace_handling(read->png);
    png_read_update_info(read->png, read->info);

    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(read->png, read->info, &colours, &count);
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
    // The rows point into pixels, which must therefore not be resized until png_read_image is
    // done.
    for (png_uint_32 y = 0; y < height; ++y) {
        read->rows[y] = read->image->pixels.data() + static_cast<size_t>(y) * width;
    }
    png_read_image(read->png, read->rows.data());
    // Reads on to the end chunk, so a file cut off after its pixels fails as well.
    png_read_end(read->png, nullptr);
    return true;
}

}  // namespace

Result<IndexedImage> readIndexedPng(const std::string& path) {
    IndexedImage image;
    IndexedRead read;
    read.image = &image;
    read.file = std::fopen(path.c_str(), "rb");
    if (!read.file) return Error{"cannot open file"};
    png_byte signature[8] = {};
    if (std::fread(signature, 1, 8, read.file) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        std::fclose(read.file);
        return Error{"not a PNG file"};
    }
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, onPngError, onPngWarning);
    if (read.png) read.info = png_create_info_struct(read.png);
    bool ok = false;
    if (read.png && read.info) {
        // The 8 signature bytes are already consumed, so libpng must be told not to expect them.
        png_set_sig_bytes(read.png, 8);
        ok = readIndexedRows(&read);
    } else {
        std::snprintf(read.message, sizeof read.message, "out of memory");
    }
    // Runs for success and failure alike, and accepts a png or info that was never created.
    png_destroy_read_struct(&read.png, &read.info, nullptr);
    std::fclose(read.file);
    if (!ok) return Error{read.message};
    return image;
}
