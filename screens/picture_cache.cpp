#include "screens/picture_cache.h"

#include <algorithm>
#include <cstring>

#include "screens/palette.h"

void PictureCache::draw(uint32_t* framebuffer, const uint8_t* picture, const uint8_t* palette) {
    // A hit compares 300 KB and copies 1.2 MB: less than the portable lookup,
    // more than the byte permutes. A missing picture is one colour, a fill.
    if (!picture || currentPicturePath() != PicturePath::Portable) {
        drawPicture(framebuffer, picture, palette);
        return;
    }
    static const uint8_t kBlack[kPaletteBytes] = {};
    const uint8_t* const colours = palette ? palette : kBlack;
    for (Entry& entry : entries_) {
        if (entry.lastUse != 0 && std::memcmp(entry.palette.data(), colours, kPaletteBytes) == 0 &&
            std::memcmp(entry.picture.get(), picture, kPictureBytes) == 0) {
            std::memcpy(framebuffer, entry.pixels.get(), sizeof(uint32_t) * kScreenPixels);
            entry.lastUse = ++uses_;
            return;
        }
    }
    drawPicture(framebuffer, picture, palette);
    // The entry used longest ago (an empty one first) keeps this picture.
    Entry& entry =
        *std::min_element(entries_.begin(), entries_.end(),
                          [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
    if (!entry.picture) {
        entry.picture = std::make_unique_for_overwrite<uint8_t[]>(kPictureBytes);
        entry.pixels = std::make_unique_for_overwrite<uint32_t[]>(kScreenPixels);
    }
    std::memcpy(entry.picture.get(), picture, kPictureBytes);
    std::memcpy(entry.palette.data(), colours, kPaletteBytes);
    std::memcpy(entry.pixels.get(), framebuffer, sizeof(uint32_t) * kScreenPixels);
    entry.lastUse = ++uses_;
}

int64_t PictureCache::bytesHeld() const {
    int64_t bytes = 0;
    for (const Entry& entry : entries_) {
        if (entry.picture) {
            bytes += kPictureBytes + int64_t{sizeof(uint32_t)} * kScreenPixels + kPaletteBytes;
        }
    }
    return bytes;
}
