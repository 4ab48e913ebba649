#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "common/screen_size.h"

// The last few pictures the screens converted, each kept with a copy of the
// picture bytes and the palette it came from. A screen drawn again over the
// same bytes copies the kept pixels instead of looking every pixel up. The
// check is on the bytes, never on where they lie: a text read rewrites NUL
// bytes of the image in place, and slots may overlap.
class PictureCache {
  public:
    // The background, drawn under every contents and article page, and the
    // last other picture (the title or a GIF).
    static constexpr int kEntries = 2;

    // drawPicture(framebuffer, picture, palette), the same pixels. Where
    // drawPicture takes a path faster than comparing and copying a picture,
    // it draws and keeps nothing.
    void draw(uint32_t* framebuffer, const uint8_t* picture, const uint8_t* palette);

    // Bytes held by the kept pictures: at most kEntries times a converted
    // frame, a picture and a palette.
    int64_t bytesHeld() const;

  private:
    struct Entry {
        std::unique_ptr<uint8_t[]> picture;  // kPictureBytes
        std::unique_ptr<uint32_t[]> pixels;  // kScreenPixels
        std::array<uint8_t, kPaletteBytes> palette{};
        uint64_t lastUse = 0;  // 0: empty
    };
    std::array<Entry, kEntries> entries_;
    uint64_t uses_ = 0;
};
