#include "screens/png_encoder.h"

#include <png.h>

#include <cstring>
#include <memory>

#include "screens/frame_conversion.h"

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

std::vector<uint8_t> encode(png_image& image, const void* pixels, const void* colormap,
                            std::string* failure) {
    // One pass into libpng's upper bound: asking for the size first would
    // compress the whole image twice. The bound is left unwritten, since
    // filling it costs more than compressing a plain picture; should it ever
    // fall short, libpng tells the size it needs and a second pass uses it.
    png_alloc_size_t bound = PNG_IMAGE_PNG_SIZE_MAX(image);
    png_alloc_size_t size = bound;
    auto buffer = std::make_unique_for_overwrite<uint8_t[]>(bound);
    bool written = png_image_write_to_memory(&image, buffer.get(), &size, 0, pixels, 0, colormap);
    if (!written && size > bound) {
        bound = size;
        buffer = std::make_unique_for_overwrite<uint8_t[]>(bound);
        written = png_image_write_to_memory(&image, buffer.get(), &size, 0, pixels, 0, colormap);
    }
    if (written) return std::vector<uint8_t>(buffer.get(), buffer.get() + size);
    if (failure) *failure = image.message;
    return {};
}

}  // namespace

std::vector<uint8_t> encodeRgbPng(std::span<const uint32_t> pixels, int width, int height) {
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height) {
        return {};
    }
    const size_t count = static_cast<size_t>(width) * height;
    std::vector<uint8_t> rgb(count * 3);
    convertFrame(pixels.first(count), width, height, rgb, width * 3, PixelLayout::Rgb24);
    png_image image = imageToWrite(width, height, PNG_FORMAT_RGB);
    return encode(image, rgb.data(), nullptr, nullptr);
}

std::vector<uint8_t> encodeIndexedPng(std::span<const uint8_t> pixels, int width, int height,
                                      std::span<const uint8_t> palette, std::string* failure) {
    const size_t entries = palette.size() / 3;
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height ||
        entries == 0 || entries > 256 || palette.size() % 3 != 0) {
        return {};
    }
    png_image image = imageToWrite(width, height, PNG_FORMAT_RGB_COLORMAP);
    image.colormap_entries = static_cast<png_uint_32>(entries);
    return encode(image, pixels.data(), palette.data(), failure);
}
