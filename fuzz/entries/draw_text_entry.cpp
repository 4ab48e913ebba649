#include <algorithm>
#include <memory>
#include <vector>

#include "common/screen_size.h"
#include "fuzz/entries/fnv1a.h"
#include "fuzz/entries/fuzz_entries.h"
#include "screens/text_painter.h"

namespace fuzz_entries {

namespace {

uint32_t take32(std::span<const uint8_t>& in) {
    uint32_t value = 0;
    for (int i = 0; i < 4 && !in.empty(); ++i) {
        value |= static_cast<uint32_t>(in[0]) << (8 * i);
        in = in.subspan(1);
    }
    return value;
}

}  // namespace

Outcome runDrawText(std::span<const uint8_t> in, Want want) {
    const auto x = static_cast<int32_t>(take32(in));
    const auto y = static_cast<int32_t>(take32(in));
    const uint32_t normal = take32(in);
    const uint32_t highlight = take32(in);
    size_t fontLength = 0;
    for (int i = 0; i < 2 && !in.empty(); ++i) {
        fontLength |= static_cast<size_t>(in[0]) << (8 * i);
        in = in.subspan(1);
    }
    fontLength = std::min({fontLength, in.size(), static_cast<size_t>(kFontBytes)});

    // Exact-size copies, so that a read one byte past the font or the text is caught.
    auto glyphs = std::make_unique<uint8_t[]>(fontLength ? fontLength : 1);
    std::copy_n(in.begin(), fontLength, glyphs.get());
    in = in.subspan(fontLength);
    std::vector<char> text(in.begin(), in.end());
    text.push_back(0);

    // Kept from one input to the next: a fresh 1.2 MB block cost more in page
    // faults than the drawing. What an earlier input left in it does not matter
    // to the fuzzer. The outcome's text is drawn on a background that no
    // 0x00RRGGBB colour matches, so that even black text shows in it.
    static const auto framebuffer = std::make_unique<uint32_t[]>(kScreenPixels);
    if (want == Want::Outcome) std::fill_n(framebuffer.get(), kScreenPixels, 0xFF000000u);
    const BitmapFont font(fontLength ? glyphs.get() : nullptr, static_cast<int32_t>(fontLength));
    drawText(font, framebuffer.get(), x, y, text.data(), normal, highlight);
    if (want == Want::Checks) return {};

    Fnv1a hash;
    hash.add(std::span<const uint32_t>(framebuffer.get(), kScreenPixels));
    return {.line = "screen=" + hash.hex()};
}

}  // namespace fuzz_entries
