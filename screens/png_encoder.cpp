#include "screens/png_encoder.h"

#include <png.h>

#include <cstring>

#include "screens/frame_conversion.h"

std::vector<uint8_t> encodeRgbPng(std::span<const uint32_t> pixels, int width, int height) {
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height) {
        return {};
    }
    const size_t count = static_cast<size_t>(width) * height;
    std::vector<uint8_t> rgb(count * 3);
    convertFrame(pixels.first(count), width, height, rgb, width * 3, PixelLayout::Rgb24);

    // libpng's simplified API wants a zeroed, versioned image description.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(image, size, 0, rgb.data(), 0, nullptr)) return {};
    std::vector<uint8_t> encoded(size);
    if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, rgb.data(), 0, nullptr)) {
        return {};
    }
    encoded.resize(size);
    return encoded;
}
