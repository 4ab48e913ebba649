// Helper of the scripted tests:
//   make_fixture issue DIR [N]               writes the issue zp42.exe and its module zp42.xm;
//                                            with N, issue N as zpN.exe (titled
//                                            "Zephyrine N.") and zpN.xm
//   make_fixture compare SHOT REF.png [565|framed]
//                                            exit 0 when a window dump (xwd) and a PNG agree
//                                            pixel for pixel (in RGB565 with "565"), else 1;
//                                            "framed": the PNG is the dump's part inside a
//                                            frame of equal borders below a caption (Wine's)
//   make_fixture scaled SHOT REF.png N X Y   exit 0 when a window dump shows the PNG at N times
//                                            its size with its corner at (X, Y), every N x N
//                                            block one pixel, and black everywhere else
//   make_fixture audible FILE                exit 0 when raw signed 16-bit audio holds sound
//   make_fixture silent FILE [FROM]          exit 0 when the audio from byte FROM on is silent
//   make_fixture colours PNG RRGGBB...       exit 0 when a PNG shows every colour given
//                                            (each on at least 50 pixels), else 1
//   make_fixture crisp PNG MAX               exit 0 when a PNG has at most MAX colours
//                                            (no smoothed edges), else 1
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/reader_fixture.h"
#include "tools/formats/png_io.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: make_fixture issue DIR [N] | compare SHOT REF.png [565|framed] |\n"
                 "       scaled SHOT REF.png N X Y | audible FILE | silent FILE [FROM] |\n"
                 "       colours PNG RRGGBB... | crisp PNG MAX\n");
    return 2;
}

int writeIssue(const std::string& dir, const std::string& number = "42") {
    fixtures::Issue issue = fixtures::readerIssue();
    issue.title = fixtures::text("Zephyrine " + number + ".\r\n");
    fixtures::write(std::filesystem::path(dir) / ("zp" + number + ".exe"), issue.build());
    fixtures::write(std::filesystem::path(dir) / ("zp" + number + ".xm"), fixtures::readerModule());
    return 0;
}

uint32_t bigEndian32(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 |
           uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// A colour component of a pixel by its mask, top-aligned in 8 bits.
uint8_t component(uint32_t pixel, uint32_t mask) {
    if (mask == 0) return 0;
    const uint32_t value = (pixel & mask) >> std::countr_zero(mask);
    const int bits = std::popcount(mask);
    return static_cast<uint8_t>(bits >= 8 ? value >> (bits - 8) : value << (8 - bits));
}

// A ZPixmap window dump as xwd writes it: the raw pixel values, read through the
// visual's masks (not its colour map), so the program's own pixels are compared.
std::string readXwd(const std::string& path, RgbImage& image) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() < 100) return "not a window dump";
    const auto field = [&](int i) { return bigEndian32(bytes, 4 * static_cast<size_t>(i)); };
    const uint32_t headerSize = field(0), format = field(2), width = field(4), height = field(5);
    const uint32_t byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12);
    const uint32_t masks[3] = {field(14), field(15), field(16)};
    const uint32_t colours = field(19);
    if (format != 2 || (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)) {
        return "not a true-colour ZPixmap dump";
    }
    const uint64_t start = uint64_t{headerSize} + uint64_t{colours} * 12;
    if (width == 0 || width > 8192 || height == 0 || height > 8192 ||
        bytesPerLine < uint64_t{width} * bitsPerPixel / 8 ||
        start + uint64_t{bytesPerLine} * height > bytes.size()) {
        return "truncated window dump";
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.rgb.resize(size_t{3} * width * height);
    const uint32_t pixelBytes = bitsPerPixel / 8;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* at =
                bytes.data() + start + uint64_t{bytesPerLine} * y + uint64_t{x} * pixelBytes;
            uint32_t pixel = 0;
            for (uint32_t i = 0; i < pixelBytes; ++i) {
                const uint32_t shift = byteOrder == 0 ? 8 * i : 8 * (pixelBytes - 1 - i);
                pixel |= uint32_t{at[i]} << shift;
            }
            for (int c = 0; c < 3; ++c) {
                image.rgb[3 * (size_t{y} * width + x) + static_cast<size_t>(c)] =
                    component(pixel, masks[c]);
            }
        }
    }
    return {};
}

// The client area of a window whose frame is drawn inside the dump: borders of
// one width left, right and below, the caption above.
RgbImage insideFrame(const RgbImage& shot, int width, int height) {
    const int border = (shot.width - width) / 2;
    const int top = shot.height - height - border;
    if (shot.width < width || shot.height < height || top < 0) return shot;
    RgbImage inside;
    inside.width = width;
    inside.height = height;
    inside.rgb.resize(size_t{3} * static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const auto from =
            shot.rgb.begin() + 3 * (static_cast<ptrdiff_t>(top + y) * shot.width + border);
        std::copy(from, from + 3 * width,
                  inside.rgb.begin() + 3 * static_cast<ptrdiff_t>(y) * width);
    }
    return inside;
}

int compare(const std::string& shot, const std::string& reference, bool rgb565, bool framed) {
    RgbImage first, second;
    std::string failure = readXwd(shot, first);
    if (failure.empty()) {
        Result<RgbImage> read = readRgbPng(reference);
        if (read) {
            second = std::move(*read);
        } else {
            failure = read.error();
        }
    }
    if (!failure.empty()) {
        std::fprintf(stderr, "make_fixture: %s\n", failure.c_str());
        return 2;
    }
    if (framed) first = insideFrame(first, second.width, second.height);
    if (first.width != second.width || first.height != second.height) {
        std::fprintf(stderr, "make_fixture: %dx%d against %dx%d\n", first.width, first.height,
                     second.width, second.height);
        return 1;
    }
    // RGB565 keeps the top 5, 6 and 5 bits of red, green and blue.
    const uint8_t masks[3] = {static_cast<uint8_t>(rgb565 ? 0xF8 : 0xFF),
                              static_cast<uint8_t>(rgb565 ? 0xFC : 0xFF),
                              static_cast<uint8_t>(rgb565 ? 0xF8 : 0xFF)};
    size_t differing = 0, firstAt = 0;
    for (size_t i = 0; i < first.rgb.size(); i += 3) {
        for (size_t c = 0; c < 3; ++c) {
            if ((first.rgb[i + c] & masks[c]) != (second.rgb[i + c] & masks[c])) {
                if (differing++ == 0) firstAt = i / 3;
                break;
            }
        }
    }
    if (differing == 0) return 0;
    std::fprintf(stderr, "make_fixture: %zu pixels differ, the first at (%zu, %zu)\n", differing,
                 firstAt % static_cast<size_t>(first.width),
                 firstAt / static_cast<size_t>(first.width));
    return 1;
}

int scaled(const std::string& shot, const std::string& reference, int scale, int left, int top) {
    RgbImage window;
    std::string failure = readXwd(shot, window);
    const Result<RgbImage> frame = readRgbPng(reference);
    if (failure.empty() && !frame) failure = frame.error();
    if (!failure.empty() || scale < 1) {
        std::fprintf(stderr, "make_fixture: %s\n", failure.empty() ? "bad scale" : failure.c_str());
        return 2;
    }
    size_t differing = 0;
    int firstX = 0, firstY = 0;
    for (int y = 0; y < window.height; ++y) {
        for (int x = 0; x < window.width; ++x) {
            const int fx = x - left, fy = y - top;
            const bool inside =
                fx >= 0 && fy >= 0 && fx < frame->width * scale && fy < frame->height * scale;
            const uint8_t* got =
                window.rgb.data() + 3 * (static_cast<size_t>(window.width) * y + x);
            static constexpr uint8_t kBlack[3] = {0, 0, 0};
            const uint8_t* want =
                inside ? frame->rgb.data() +
                             3 * (static_cast<size_t>(frame->width) * (fy / scale) + fx / scale)
                       : kBlack;
            if (std::memcmp(got, want, 3) != 0 && differing++ == 0) firstX = x, firstY = y;
        }
    }
    if (differing == 0) return 0;
    std::fprintf(stderr, "make_fixture: %zu of %dx%d pixels differ, the first at (%d, %d)\n",
                 differing, window.width, window.height, firstX, firstY);
    return 1;
}

int silent(const std::string& path, long from) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(from);
    int16_t sample = 0;
    size_t loud = 0, samples = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) {
        ++samples;
        loud += sample > 500 || sample < -500;
    }
    std::printf("%zu loud of %zu samples\n", loud, samples);
    return loud == 0 ? 0 : 1;
}

int audible(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    int16_t sample = 0;
    size_t loud = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample))
        loud += sample > 500 || sample < -500;
    std::printf("%zu loud samples\n", loud);
    return loud > 1000 ? 0 : 1;
}

// How many pixels of each colour (0xRRGGBB) a PNG holds; nothing, with the
// reason on stderr, when it cannot be read.
std::optional<std::map<uint32_t, size_t>> colourCounts(const std::string& path) {
    const Result<RgbImage> image = readRgbPng(path);
    if (!image) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), image.error().c_str());
        return std::nullopt;
    }
    std::map<uint32_t, size_t> counts;
    for (size_t n = 0; n + 2 < image->rgb.size(); n += 3) {
        ++counts[uint32_t{image->rgb[n]} << 16 | uint32_t{image->rgb[n + 1]} << 8 |
                 image->rgb[n + 2]];
    }
    return counts;
}

// A page rendered by a browser: blank would show one colour; the issue's
// colours must each cover some pixels (text is thin, but 50 pixels is a word).
int colours(const std::string& path, const std::vector<std::string>& wanted) {
    const std::optional<std::map<uint32_t, size_t>> counted = colourCounts(path);
    if (!counted) return 1;
    const std::map<uint32_t, size_t>& counts = *counted;
    int missing = 0;
    for (const std::string& colour : wanted) {
        const auto rgb = static_cast<uint32_t>(std::strtoul(colour.c_str(), nullptr, 16));
        const auto found = counts.find(rgb);
        const size_t count = found == counts.end() ? 0 : found->second;
        std::printf("%s: %06x on %zu pixels\n", path.c_str(), rgb, count);
        if (count < 50) ++missing;
    }
    return missing == 0 && counts.size() > 1 ? 0 : 1;
}

// Text smoothed by the browser brings in shades between ink and paper at every
// edge; glyphs drawn on the pixel grid show only the page's few colours.
int crisp(const std::string& path, size_t most) {
    const std::optional<std::map<uint32_t, size_t>> counted = colourCounts(path);
    if (!counted) return 1;
    const std::map<uint32_t, size_t>& counts = *counted;
    std::printf("%s: %zu colours\n", path.c_str(), counts.size());
    return counts.size() <= most ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "issue") return writeIssue(args[1]);
    if (args.size() == 3 && args[0] == "issue") return writeIssue(args[1], args[2]);
    if ((args.size() == 3 || (args.size() == 4 && (args[3] == "565" || args[3] == "framed"))) &&
        args[0] == "compare") {
        return compare(args[1], args[2], args.size() == 4 && args[3] == "565",
                       args.size() == 4 && args[3] == "framed");
    }
    if (args.size() == 2 && args[0] == "audible") return audible(args[1]);
    if (args.size() == 6 && args[0] == "scaled") {
        return scaled(args[1], args[2], std::atoi(args[3].c_str()), std::atoi(args[4].c_str()),
                      std::atoi(args[5].c_str()));
    }
    if ((args.size() == 2 || args.size() == 3) && args[0] == "silent") {
        return silent(args[1], args.size() == 3 ? std::atol(args[2].c_str()) : 0);
    }
    if (args.size() >= 3 && args[0] == "colours") {
        return colours(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
    }
    if (args.size() == 3 && args[0] == "crisp") {
        return crisp(args[1], static_cast<size_t>(std::atol(args[2].c_str())));
    }
    return usage();
}
