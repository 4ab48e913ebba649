#include "magazine/ripper.h"

#include <cstring>
#include <limits>
#include <new>

#include "common/regular_file.h"

Ripper::Ripper(const std::string& fileName) {
    const RegularFile file(fileName);
    if (!file) return;
    const int64_t size = file.size();
    // The image is addressed with signed 32-bit offsets; a larger file cannot be an issue.
    if (size > std::numeric_limits<int32_t>::max()) return;

    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size > 0 ? size : 1]);
    if (!buffer) return;
    // A short read (the file shrank since fstat) leaves the image empty, as a failed open does.
    if (!file.readAt(0, buffer.get(), size)) return;
    fileSize = static_cast<int32_t>(size);
    bytes = std::move(buffer);
}

Ripper::Ripper(std::span<const uint8_t> image) {
    if (image.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[image.empty() ? 1 : image.size()]);
    if (!buffer) return;
    if (!image.empty()) std::memcpy(buffer.get(), image.data(), image.size());
    fileSize = static_cast<int32_t>(image.size());
    bytes = std::move(buffer);
}

Ripper::~Ripper() = default;

int32_t Ripper::readInt32(int64_t offset) const {
    if (!bytes || offset < 0 || offset > int64_t{fileSize} - 4) return 0;
    const uint8_t* p = bytes.get() + offset;
    const uint32_t value = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    return static_cast<int32_t>(value);
}
