#include "tools/formats/truetype_writer.h"

#include <algorithm>
#include <limits>
#include <span>
#include <string_view>

namespace {

constexpr int kUnit = kPixelFontUnitsPerPixel;
constexpr int kAscent = kPixelFontAscentPixels * kUnit;
constexpr int kDescent = (PixelGlyph::kHeight - kPixelFontAscentPixels) * kUnit;
constexpr int kAdvance = PixelGlyph::kWidth * kUnit;
// The glyph ids of a font are 16-bit, and glyph 0 is .notdef.
constexpr size_t kMostGlyphs = 0xFFFF - 1;

// Big-endian, as every number in a TrueType font.
class FontBytes {
  public:
    void u8(uint32_t v) { bytes.push_back(static_cast<uint8_t>(v)); }
    void u16(uint32_t v) { u8(v >> 8), u8(v); }
    void s16(int32_t v) { u16(static_cast<uint32_t>(v) & 0xFFFF); }
    void u32(uint32_t v) { u16(v >> 16), u16(v); }
    void tag(std::string_view four) {
        for (const char c : four) u8(static_cast<uint8_t>(c));
    }
    void append(std::span<const uint8_t> more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
    }
    void padTo4() {
        while (bytes.size() % 4 != 0) u8(0);
    }
    void putU32At(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    }
    std::vector<uint8_t> bytes;
};

uint32_t tableChecksum(std::span<const uint8_t> bytes) {
    uint32_t sum = 0;
    for (size_t i = 0; i < bytes.size(); i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k) {
            word = (word << 8) | (i + k < bytes.size() ? bytes[i + k] : 0);
        }
        sum += word;
    }
    return sum;
}

// Pixels [x0, x1) of rows [top, bottom), rows counted from the cell's top.
struct InkBlock {
    int x0, x1, top, bottom;
};

// The set pixels as rectangles: each row's runs, a run continuing the block
// of the same columns above it when there is one.
std::vector<InkBlock> inkBlocks(const PixelGlyph& glyph) {
    std::vector<InkBlock> done;
    std::vector<InkBlock> open;
    for (int row = 0; row < PixelGlyph::kHeight; ++row) {
        const uint8_t bits = glyph.rows[static_cast<size_t>(row)];
        std::vector<InkBlock> next;
        for (int x = 0; x < PixelGlyph::kWidth;) {
            if (!(bits & (0x80 >> x))) {
                ++x;
                continue;
            }
            int end = x;
            while (end < PixelGlyph::kWidth && (bits & (0x80 >> end))) ++end;
            const auto above = std::find_if(open.begin(), open.end(), [&](const InkBlock& b) {
                return b.x0 == x && b.x1 == end;
            });
            if (above != open.end()) {
                next.push_back({x, end, above->top, row + 1});
                open.erase(above);
            } else {
                next.push_back({x, end, row, row + 1});
            }
            x = end;
        }
        done.insert(done.end(), open.begin(), open.end());
        open = std::move(next);
    }
    done.insert(done.end(), open.begin(), open.end());
    return done;
}

struct Outline {
    std::vector<uint8_t> glyf;  // the glyph's entry; empty for a glyph without ink
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int points = 0, contours = 0;
};

// One contour of four on-curve points a block, clockwise (TrueType's outer
// direction), coordinates stored as deltas in the shortest form.
Outline outline(const PixelGlyph& glyph) {
    const std::vector<InkBlock> blocks = inkBlocks(glyph);
    Outline out;
    if (blocks.empty()) return out;
    out.contours = static_cast<int>(blocks.size());
    out.points = 4 * out.contours;
    out.xMin = out.yMin = std::numeric_limits<int>::max();
    out.xMax = out.yMax = std::numeric_limits<int>::min();
    std::vector<uint8_t> flags;
    FontBytes xs, ys;
    int lastX = 0, lastY = 0;
    for (const InkBlock& b : blocks) {
        const int left = b.x0 * kUnit, right = b.x1 * kUnit;
        const int low = kAscent - b.bottom * kUnit, high = kAscent - b.top * kUnit;
        out.xMin = std::min(out.xMin, left), out.xMax = std::max(out.xMax, right);
        out.yMin = std::min(out.yMin, low), out.yMax = std::max(out.yMax, high);
        const int corners[4][2] = {{left, low}, {left, high}, {right, high}, {right, low}};
        for (const auto& corner : corners) {
            uint8_t flag = 0x01;  // on the curve
            const int dx = corner[0] - lastX, dy = corner[1] - lastY;
            if (dx == 0) {
                flag |= 0x10;
            } else if (dx >= -255 && dx <= 255) {
                flag |= dx > 0 ? 0x12 : 0x02;
                xs.u8(static_cast<uint32_t>(dx > 0 ? dx : -dx));
            } else {
                xs.s16(dx);
            }
            if (dy == 0) {
                flag |= 0x20;
            } else if (dy >= -255 && dy <= 255) {
                flag |= dy > 0 ? 0x24 : 0x04;
                ys.u8(static_cast<uint32_t>(dy > 0 ? dy : -dy));
            } else {
                ys.s16(dy);
            }
            flags.push_back(flag);
            lastX = corner[0], lastY = corner[1];
        }
    }
    FontBytes g;
    g.s16(out.contours);
    g.s16(out.xMin), g.s16(out.yMin), g.s16(out.xMax), g.s16(out.yMax);
    for (int c = 0; c < out.contours; ++c) g.u16(static_cast<uint32_t>(4 * c + 3));
    g.u16(0);  // no instructions
    for (size_t i = 0; i < flags.size();) {
        size_t same = 1;
        while (i + same < flags.size() && flags[i + same] == flags[i] && same < 256) ++same;
        if (same > 1) {
            g.u8(flags[i] | 0x08u), g.u8(static_cast<uint32_t>(same - 1));
        } else {
            g.u8(flags[i]);
        }
        i += same;
    }
    g.append(xs.bytes);
    g.append(ys.bytes);
    g.padTo4();
    out.glyf = std::move(g.bytes);
    return out;
}

bool validFamily(std::string_view family) {
    if (family.empty() || family.size() > 63) return false;
    return std::all_of(family.begin(), family.end(),
                       [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; });
}

bool validCodePoint(char32_t c) {
    return c != 0 && c != 0xFFFF && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Runs of consecutive code points; the glyphs are numbered in code point
// order, so a run's glyph ids are consecutive too.
struct CodeRun {
    char32_t first, last;
    uint32_t firstGlyph;
};

std::vector<uint8_t> cmapTable(const std::vector<CodeRun>& runs, bool& fits) {
    std::vector<CodeRun> bmp;
    for (const CodeRun& r : runs) {
        if (r.first > 0xFFFF) break;
        bmp.push_back(r);
    }
    const size_t segments = bmp.size() + 1;  // and the closing 0xFFFF segment
    const size_t format4Bytes = 16 + 8 * segments;
    fits = format4Bytes <= 0xFFFF;
    if (!fits) return {};
    FontBytes f4;
    f4.u16(4), f4.u16(static_cast<uint32_t>(format4Bytes)), f4.u16(0);
    uint32_t searchRange = 2;
    uint32_t entrySelector = 0;
    while (searchRange * 2 <= 2 * segments) searchRange *= 2, ++entrySelector;
    f4.u16(static_cast<uint32_t>(2 * segments)), f4.u16(searchRange), f4.u16(entrySelector);
    f4.u16(static_cast<uint32_t>(2 * segments) - searchRange);
    for (const CodeRun& r : bmp) f4.u16(r.last);
    f4.u16(0xFFFF);
    f4.u16(0);  // reserved
    for (const CodeRun& r : bmp) f4.u16(r.first);
    f4.u16(0xFFFF);
    for (const CodeRun& r : bmp) f4.u16((r.firstGlyph - r.first) & 0xFFFF);
    f4.u16(1);  // 0xFFFF + 1 wraps to glyph 0
    for (size_t i = 0; i < segments; ++i) f4.u16(0);

    FontBytes f12;
    f12.u16(12), f12.u16(0), f12.u32(static_cast<uint32_t>(16 + 12 * runs.size())), f12.u32(0);
    f12.u32(static_cast<uint32_t>(runs.size()));
    for (const CodeRun& r : runs) f12.u32(r.first), f12.u32(r.last), f12.u32(r.firstGlyph);

    FontBytes cmap;
    cmap.u16(0), cmap.u16(2);
    constexpr uint32_t kRecordsEnd = 4 + 2 * 8;
    cmap.u16(3), cmap.u16(1), cmap.u32(kRecordsEnd);  // Windows, BMP: format 4
    cmap.u16(3), cmap.u16(10);                        // Windows, full Unicode: format 12
    cmap.u32(kRecordsEnd + static_cast<uint32_t>(f4.bytes.size()));
    cmap.append(f4.bytes);
    cmap.append(f12.bytes);
    return cmap.bytes;
}

std::vector<uint8_t> nameTable(const std::string& family) {
    std::string postScript;
    for (const char c : family) {
        if (c != ' ') postScript += c;
    }
    if (postScript.empty()) postScript = "PixelFont";
    const std::pair<int, std::string> names[] = {
        {1, family}, {2, "Regular"},       {3, postScript + "-Regular;1.000"},
        {4, family}, {5, "Version 1.000"}, {6, postScript},
    };
    constexpr size_t kCount = std::size(names);
    FontBytes table, strings;
    table.u16(0), table.u16(kCount), table.u16(static_cast<uint32_t>(6 + 12 * kCount));
    for (const auto& [id, text] : names) {
        const size_t offset = strings.bytes.size();
        for (const char c : text) strings.u16(static_cast<uint8_t>(c));  // UTF-16BE of ASCII
        table.u16(3), table.u16(1), table.u16(0x0409), table.u16(static_cast<uint32_t>(id));
        table.u16(static_cast<uint32_t>(2 * text.size())), table.u16(static_cast<uint32_t>(offset));
    }
    table.append(strings.bytes);
    return table.bytes;
}

}  // namespace

Result<std::vector<uint8_t>> writeTrueType(const PixelFontSpec& spec) {
    if (!validFamily(spec.family)) {
        return Error{"the font's family name is empty, too long or not printable ASCII"};
    }
    // The first glyph of each code point, in code point order.
    std::vector<const PixelGlyph*> glyphs;
    glyphs.reserve(spec.glyphs.size());
    for (const PixelGlyph& glyph : spec.glyphs) {
        if (!validCodePoint(glyph.codePoint)) {
            return Error{"a glyph's code point is 0, U+FFFF, a surrogate or past U+10FFFF"};
        }
        glyphs.push_back(&glyph);
    }
    std::stable_sort(glyphs.begin(), glyphs.end(), [](const PixelGlyph* a, const PixelGlyph* b) {
        return a->codePoint < b->codePoint;
    });
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end(),
                             [](const PixelGlyph* a, const PixelGlyph* b) {
                                 return a->codePoint == b->codePoint;
                             }),
                 glyphs.end());
    if (glyphs.size() > kMostGlyphs) return Error{"more glyphs than a TrueType font holds"};
    const auto glyphCount = static_cast<uint32_t>(glyphs.size() + 1);

    std::vector<Outline> outlines(1);  // .notdef: no ink
    for (const PixelGlyph* glyph : glyphs) outlines.push_back(outline(*glyph));

    std::vector<CodeRun> runs;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const char32_t c = glyphs[i]->codePoint;
        if (!runs.empty() && runs.back().last + 1 == c && c != 0x10000) {
            runs.back().last = c;
        } else {
            runs.push_back({c, c, static_cast<uint32_t>(i + 1)});
        }
    }
    bool cmapFits = true;
    const std::vector<uint8_t> cmap = cmapTable(runs, cmapFits);
    if (!cmapFits) return Error{"too many separate ranges of code points for a font's map"};

    // glyf and loca (long offsets), and what head, hhea and maxp sum up.
    FontBytes glyf, loca, hmtx;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int minLeft = 0, minRight = 0, maxPoints = 0, maxContours = 0;
    bool inked = false;
    for (const Outline& o : outlines) {
        if (glyf.bytes.size() > std::numeric_limits<uint32_t>::max() - o.glyf.size()) {
            return Error{"the glyphs' outlines take more than 4 GiB"};
        }
        loca.u32(static_cast<uint32_t>(glyf.bytes.size()));
        glyf.append(o.glyf);
        hmtx.u16(kAdvance), hmtx.s16(o.contours > 0 ? o.xMin : 0);
        if (o.contours == 0) continue;
        if (!inked) {
            xMin = o.xMin, yMin = o.yMin, xMax = o.xMax, yMax = o.yMax;
            minLeft = o.xMin, minRight = kAdvance - o.xMax;
            inked = true;
        }
        xMin = std::min(xMin, o.xMin), yMin = std::min(yMin, o.yMin);
        xMax = std::max(xMax, o.xMax), yMax = std::max(yMax, o.yMax);
        minLeft = std::min(minLeft, o.xMin), minRight = std::min(minRight, kAdvance - o.xMax);
        maxPoints = std::max(maxPoints, o.points), maxContours = std::max(maxContours, o.contours);
    }
    loca.u32(static_cast<uint32_t>(glyf.bytes.size()));

    FontBytes head;
    head.u32(0x00010000), head.u32(0x00010000);
    head.u32(0);           // checkSumAdjustment, set once the font is whole
    head.u32(0x5F0F3CF5);  // magic
    head.u16(0x000B);      // baseline and left side bearing at 0, integer scaling
    head.u16(kPixelFontUnitsPerEm);
    // No dates, so that the same glyphs give the same bytes.
    for (int i = 0; i < 4; ++i) head.u32(0);
    head.s16(xMin), head.s16(yMin), head.s16(xMax), head.s16(yMax);
    head.u16(0);               // macStyle: regular
    head.u16(8);               // lowestRecPPEM
    head.s16(2);               // fontDirectionHint
    head.s16(1), head.s16(0);  // long loca offsets, glyphDataFormat

    FontBytes hhea;
    hhea.u32(0x00010000);
    hhea.s16(kAscent), hhea.s16(-kDescent), hhea.s16(0);
    hhea.u16(kAdvance), hhea.s16(minLeft), hhea.s16(minRight), hhea.s16(xMax);
    hhea.s16(1), hhea.s16(0), hhea.s16(0);  // an upright caret
    for (int i = 0; i < 4; ++i) hhea.s16(0);
    hhea.s16(0), hhea.u16(glyphCount);

    // A font without any instructions gets FreeType's autohinter, which moves
    // rows onto its guesses of baseline and x-height; with a program of its
    // own the squares stay where they are. This one turns dropout control on,
    // so that a pixel still shows when the text is drawn smaller.
    const std::vector<uint8_t> prep = {
        0xB8, 0x01, 0xFF,  // PUSHW[0] 511: at every size, in every mode
        0x85,              // SCANCTRL
        0xB0, 0x04,        // PUSHB[0] 4: smart dropout control, stubs excluded
        0x8D,              // SCANTYPE
    };

    FontBytes maxp;
    maxp.u32(0x00010000), maxp.u16(glyphCount);
    maxp.u16(static_cast<uint32_t>(maxPoints)), maxp.u16(static_cast<uint32_t>(maxContours));
    maxp.u16(0), maxp.u16(0), maxp.u16(2);
    maxp.u16(0), maxp.u16(0), maxp.u16(0), maxp.u16(0);  // twilight, storage, functions, ...
    maxp.u16(1);                                         // the stack prep needs
    for (int i = 0; i < 3; ++i) maxp.u16(0);

    // The height of a glyph's ink above the baseline, for OS/2's x and cap heights.
    const auto inkHeight = [&](char32_t c) {
        for (size_t i = 0; i < glyphs.size(); ++i) {
            if (glyphs[i]->codePoint == c && outlines[i + 1].contours > 0) {
                return outlines[i + 1].yMax;
            }
        }
        return 0;
    };
    FontBytes os2;
    os2.u16(4), os2.s16(kAdvance), os2.u16(400), os2.u16(5), os2.u16(0);
    os2.s16(kAdvance), os2.s16(kAdvance), os2.s16(0), os2.s16(2 * kUnit);  // subscript
    os2.s16(kAdvance), os2.s16(kAdvance), os2.s16(0), os2.s16(7 * kUnit);  // superscript
    os2.s16(kUnit), os2.s16(5 * kUnit), os2.s16(0);                        // strikeout, class
    for (const int p : {2, 0, 0, 9, 0, 0, 0, 0, 0, 0}) os2.u8(static_cast<uint32_t>(p));  // mono
    for (int i = 0; i < 4; ++i) os2.u32(0);  // Unicode ranges
    os2.tag("NONE");
    os2.u16(0x00C0);  // regular, and the typo metrics are the line's
    const char32_t firstCode = glyphs.empty() ? 0 : glyphs.front()->codePoint;
    const char32_t lastCode = glyphs.empty() ? 0 : glyphs.back()->codePoint;
    os2.u16(std::min<char32_t>(firstCode, 0xFFFF)), os2.u16(std::min<char32_t>(lastCode, 0xFFFF));
    os2.s16(kAscent), os2.s16(-kDescent), os2.s16(0);
    os2.u16(kAscent), os2.u16(kDescent);
    os2.u32(0), os2.u32(0);  // code page ranges
    os2.s16(inkHeight(U'x')), os2.s16(inkHeight(U'H'));
    os2.u16(0), os2.u16(' '), os2.u16(1);

    FontBytes post;
    post.u32(0x00030000), post.u32(0);  // no glyph names, upright
    post.s16(-kUnit), post.s16(kUnit);  // underline one pixel below the baseline
    post.u32(1);                        // fixed pitch
    for (int i = 0; i < 4; ++i) post.u32(0);

    const std::vector<uint8_t> name = nameTable(spec.family);
    // In the order of their tags, as the directory lists them.
    const std::pair<std::string_view, const std::vector<uint8_t>*> tables[] = {
        {"OS/2", &os2.bytes},  {"cmap", &cmap},       {"glyf", &glyf.bytes}, {"head", &head.bytes},
        {"hhea", &hhea.bytes}, {"hmtx", &hmtx.bytes}, {"loca", &loca.bytes}, {"maxp", &maxp.bytes},
        {"name", &name},       {"post", &post.bytes}, {"prep", &prep},
    };
    constexpr uint32_t kTables = std::size(tables);
    uint64_t total = 12 + 16 * kTables;
    for (const auto& [tag, table] : tables) total += (table->size() + 3) / 4 * 4;
    if (total > std::numeric_limits<uint32_t>::max()) return Error{"the font would pass 4 GiB"};

    FontBytes font;
    font.u32(0x00010000), font.u16(kTables);
    font.u16(8 * 16), font.u16(3), font.u16(kTables * 16 - 8 * 16);  // 8 <= 11 tables < 16
    size_t offset = 12 + 16 * kTables;
    size_t headAt = 0;
    for (const auto& [tag, table] : tables) {
        const std::vector<uint8_t>& bytes = *table;
        if (tag == "head") headAt = offset;
        font.tag(tag);
        font.u32(tableChecksum(bytes));
        font.u32(static_cast<uint32_t>(offset)), font.u32(static_cast<uint32_t>(bytes.size()));
        offset += (bytes.size() + 3) / 4 * 4;
    }
    for (const auto& [tag, table] : tables) {
        font.append(*table);
        font.padTo4();
    }
    font.putU32At(headAt + 8, 0xB1B0AFBA - tableChecksum(font.bytes));
    return std::move(font.bytes);
}
