// Draws the demo issue's pictures and GIFs, composes its module and lays out
// the folder that `zptool pack` turns into the demo issue. Everything here is
// made by this program; only the font comes from a Debian console font.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

#include "common/code_page_table.h"
#include "common/last_resort.h"
#include "tools/commands/command_parser.h"
#include "tools/formats/gif_io.h"
#include "tools/formats/png_io.h"
#include "tools/formats/psf_font.h"
#include "tools/formats/xm_writer.h"
#include "tools/support/file_io.h"

namespace fs = std::filesystem;

namespace {

// Every picture has this size, one palette index per byte, row after row. The drawing code also
// has fixed positions such as the centre column 320, so a new size means changing those too.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Channels run from 0 to 255 but are kept as doubles, so that blends hold their fractions until
// ramp stores bytes.
struct Rgb {
    double r, g, b;
};

// t = 0 gives a and t = 1 gives b. Nothing is clamped here; ramp does that.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A palette of 8-bit RGB triples whose entries `from` to `to` run from one
// colour to another.
void ramp(Bytes& palette, int from, int to, Rgb a, Rgb b) {
    // Both ends are included, and the palette must already hold 3 * (to + 1) bytes. A one-entry
    // ramp takes the first colour, which avoids dividing by zero. For red from 8 to 24 over
    // entries 0 to 63, entry 21 is 8 + 16 * 21 / 63 = 13.3, stored as 13.
    for (int i = from; i <= to; ++i) {
        const Rgb c = mix(a, b, to == from ? 0.0 : double(i - from) / (to - from));
        // Clamped before the cast, because converting a double outside the byte range is
        // undefined.
        palette[3 * i] = static_cast<uint8_t>(std::clamp(c.r, 0.0, 255.0));
        palette[3 * i + 1] = static_cast<uint8_t>(std::clamp(c.g, 0.0, 255.0));
        palette[3 * i + 2] = static_cast<uint8_t>(std::clamp(c.b, 0.0, 255.0));
    }
}

// PNG palettes here hold multiples of 4, the colours the 6-bit VGA palette can show.
void toVgaSteps(Bytes& palette) {
    // Clears the two low bits, so 13 becomes 12 and 255 becomes 252. It has to run after the last
    // ramp, which would otherwise write unrounded values.
    for (uint8_t& c : palette) c &= 0xFC;
}

// Draws text with the issue font, each pixel as a `scale` x `scale` block.
void drawBigText(Bytes& pixels, const Bytes& font, const std::string& text, int x, int y, int scale,
                 uint8_t colour, uint8_t shadow) {
    // The shadow of the whole text is drawn first and the letters second, so no letter is covered
    // by its neighbour's shadow. The shadow lies 3 pixels right and down at scale 4, 2 at scale 2
    // and 1 at scale 1.
    for (int pass = 0; pass < 2; ++pass) {
        const int offset = pass == 0 ? scale / 2 + 1 : 0;
        const uint8_t ink = pass == 0 ? shadow : colour;
        for (size_t n = 0; n < text.size(); ++n) {
            // Plain char may be signed, and a byte from 0x80 up would then give a negative index
            // into the font.
            const auto c = static_cast<uint8_t>(text[n]);
            for (int row = 0; row < 16; ++row) {
                for (int k = 0; k < 8; ++k) {
                    // A glyph is 16 bytes, one per row, with the leftmost pixel in the top bit:
                    // row 0 of 'A' (65) is byte 1040. Clear bits are skipped, so the picture shows
                    // through between the strokes.
                    if (!(font[16 * c + row] & (0x80 >> k))) continue;
                    for (int dy = 0; dy < scale; ++dy) {
                        for (int dx = 0; dx < scale; ++dx) {
                            const int px = x + offset + (static_cast<int>(n) * 8 + k) * scale + dx;
                            const int py = y + offset + row * scale + dy;
                            // Pixels beyond the edges are dropped one by one, so text may start or
                            // end outside the picture without writing past the buffer.
                            if (px >= 0 && px < kWidth && py >= 0 && py < kHeight) {
                                pixels[static_cast<size_t>(py) * kWidth + px] = ink;
                            }
                        }
                    }
                }
            }
        }
    }
}

// The picture behind the contents and articles: a dark blue field with a
// faint diagonal weave, a header band for the title line and a rule under it.
// Entries 254 and 255 are the text colours: warm yellow and pale grey-blue,
// both bright against every entry the picture uses.
void drawBackground(Bytes& pixels, Bytes& palette) {
    // Resets all 256 entries, since the caller reuses the buffer for every picture. Entries that
    // no ramp sets stay black.
    palette.assign(768, 0);
    ramp(palette, 0, 63, {8, 10, 36}, {24, 28, 72});          // field
    ramp(palette, 64, 95, {40, 16, 60}, {96, 40, 120});       // header band
    ramp(palette, 96, 127, {60, 120, 200}, {200, 220, 255});  // rule
    ramp(palette, 254, 254, {252, 220, 60}, {252, 220, 60});
    ramp(palette, 255, 255, {224, 232, 252}, {224, 232, 252});
    toVgaSteps(palette);
    pixels.assign(static_cast<size_t>(kWidth) * kHeight, 0);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint8_t c;
            if (y < 20) {
                // Spreads the 32 header entries over the width: column 0 gets 64, column 320 gets
                // 79 and column 639 gets 95.
                c = static_cast<uint8_t>(64 + x * 31 / (kWidth - 1));
            } else if (y >= 72 && y < 76) {
                // fade is 0 at the left edge and 1 at column 320, so the rule glows in the middle.
                // There the two inner rows reach entry 127, and the outer rows, at half strength,
                // reach 111.
                const double fade = 1.0 - std::abs(x - kWidth / 2.0) / (kWidth / 2.0);
                c = static_cast<uint8_t>(96 + fade * 31 * (y == 73 || y == 74 ? 1.0 : 0.5));
            } else {
                // The two sines keep weave between 0 and 1, and depth stays below 1, so the sum
                // below is under 62 and within the field's 64 entries.
                const double weave =
                    0.5 + 0.25 * std::sin((x + y) * 0.05) + 0.25 * std::sin((x - y) * 0.031);
                const double depth = double(y) / kHeight;
                c = static_cast<uint8_t>(std::clamp(depth * 40 + weave * 22, 0.0, 63.0));
            }
            pixels[static_cast<size_t>(y) * kWidth + x] = c;
        }
    }
}

// The title picture: a sunset sky over a grid floor, the magazine's name in
// big letters from the issue's own font.
void drawTitle(Bytes& pixels, Bytes& palette, const Bytes& font) {
    palette.assign(768, 0);
    ramp(palette, 0, 99, {20, 4, 48}, {252, 120, 60});          // sky, top to horizon
    ramp(palette, 100, 139, {10, 0, 30}, {40, 10, 70});         // floor
    ramp(palette, 140, 150, {255, 80, 200}, {255, 200, 255});   // grid lines
    ramp(palette, 160, 199, {255, 240, 120}, {255, 120, 40});   // sun
    ramp(palette, 200, 200, {255, 255, 255}, {255, 255, 255});  // letters
    ramp(palette, 201, 201, {60, 0, 80}, {60, 0, 80});          // their shadow
    ramp(palette, 202, 202, {180, 220, 255}, {180, 220, 255});  // small print
    toVgaSteps(palette);
    pixels.assign(static_cast<size_t>(kWidth) * kHeight, 0);
    const int horizon = 300;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint8_t c;
            if (y < horizon) {
                // Integer scaling from row to sky entry: row 0 gives 0, row 150 gives 49 and row
                // 299 gives 98.
                c = static_cast<uint8_t>(y * 99 / horizon);
                const double dx = x - 320.0, dy = y - 250.0;
                // Distance from the sun's centre at (320, 250). With radius 110 the disc starts at
                // row 141 and the horizon cuts it at row 299, so its entries run from 160 to 198.
                // Below row 200 every third band of 6 rows is left as sky, for example rows 216 to
                // 221.
                const double r = std::sqrt(dx * dx + dy * dy);
                // The sun, cut by the bands of a retro sunset.
                if (r < 110 && !(y > 200 && (y / 6) % 3 == 0))
                    c = static_cast<uint8_t>(160 + (y - 140) * 39 / 160);
            } else {
                // 0 at the horizon and just under 1 at the bottom row, so the floor uses entries
                // 100 to 138.
                const double depth = double(y - horizon) / (kHeight - horizon);
                c = static_cast<uint8_t>(100 + depth * 39);
                // Dividing by depth gives the perspective: lines crowd together near the horizon
                // and spread towards the viewer. The added 0.05 keeps the divisor above zero on
                // the horizon row.
                const double z = 40.0 / (depth + 0.05);
                // The lines running away from the viewer lie where u is near a whole number, 2
                // pixels apart at the horizon and about 42 at the bottom.
                const double u = (x - 320.0) / (depth + 0.05) / 40.0;
                // std::fmod keeps the sign of its first argument, so without std::abs every column
                // left of the centre would give a value below 0.06 and turn into line.
                if (std::fmod(z, 16.0) < 1.6 || std::fmod(std::abs(u), 1.0) < 0.06) {
                    c = static_cast<uint8_t>(140 + depth * 10);
                }
            }
            pixels[static_cast<size_t>(y) * kWidth + x] = c;
        }
    }
    // Each x centres the text as 320 minus half of letters * 8 * scale; here 320 - 144 = 176. The
    // letter count is written by hand and must change with the string. Drawn last, so the text
    // lies over the sky and the floor.
    drawBigText(pixels, font, "ZEPHYRINE", 320 - 9 * 8 * 4 / 2, 40, 4, 200, 201);
    drawBigText(pixels, font, "demo issue", 320 - 10 * 8 * 2 / 2, 120, 2, 202, 201);
    drawBigText(pixels, font, "press Enter", 320 - 11 * 8 / 2, 450, 1, 202, 201);
}

// The Mandelbrot set in 256 colours.
void drawMandelbrot(Bytes& pixels, Bytes& palette) {
    palette.assign(768, 0);
    // The ramps start at 1, leaving entry 0 black for the points that never escape. Each ramp
    // begins with the colour at which the one before it ended.
    ramp(palette, 1, 64, {0, 7, 100}, {32, 107, 203});
    ramp(palette, 65, 128, {32, 107, 203}, {237, 255, 255});
    ramp(palette, 129, 192, {237, 255, 255}, {255, 170, 0});
    ramp(palette, 193, 255, {255, 170, 0}, {0, 2, 0});
    pixels.assign(static_cast<size_t>(kWidth) * kHeight, 0);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Both axes step by 0.005 per pixel (3.2 / 640 and 2.4 / 480), so the set is not
            // stretched.
            const double cr = -2.2 + x * 3.2 / kWidth, ci = -1.2 + y * 2.4 / kHeight;
            double zr = 0, zi = 0;
            int n = 0;
            while (n < 255 && zr * zr + zi * zi < 4) {
                // The new real part waits in t because the next line still needs the old one.
                const double t = zr * zr - zi * zi + cr;
                zi = 2 * zr * zi + ci;
                zr = t;
                ++n;
            }
            // 255 steps count as inside the set. Otherwise the result is 1 to 255, never the
            // inside colour: n = 40 gives 1 + 280 % 255 = 26. As 7 and 255 share no factor,
            // different step counts get different entries.
            pixels[static_cast<size_t>(y) * kWidth + x] =
                static_cast<uint8_t>(n == 255 ? 0 : 1 + n * 7 % 255);
        }
    }
}

// Interference rings of two sources in 64 colours.
void drawRings(Bytes& pixels, Bytes& palette) {
    // Only 64 entries, unlike the other pictures. The second ramp mirrors the first, so the
    // colours rise and fall without a jump.
    palette.assign(64 * 3, 0);
    ramp(palette, 0, 31, {10, 30, 20}, {120, 255, 160});
    ramp(palette, 32, 63, {120, 255, 160}, {10, 30, 20});
    pixels.assign(static_cast<size_t>(kWidth) * kHeight, 0);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const double a = std::hypot(x - 220.0, y - 200.0), b = std::hypot(x - 430.0, y - 300.0);
            const double v = std::sin(a * 0.08) + std::sin(b * 0.06);
            // v lies between -2 and 2, so the result is at most 63.6, stored as 63. A factor of 16
            // could give 64, one past the palette.
            pixels[static_cast<size_t>(y) * kWidth + x] = static_cast<uint8_t>((v + 2) * 15.9);
        }
    }
}

// A four-channel loop in A minor: bass, an arpeggiated lead, hi-hat and kick.
XmSong composeSong() {
    XmSong song;
    song.name = "zephyrine demo";
    song.channels = 4;
    song.speed = 6;
    song.bpm = 118;

    auto instrument = [](std::string name, Waveform wave, int period, uint8_t volume,
                         std::vector<XmEnvelopePoint> envelope) {
        XmInstrument in;
        in.name = name;
        in.sample = makeWaveSample(wave, period, wave == Waveform::Noise ? 64 : 8, 12000);
        in.sample.name = name;
        in.sample.volume = volume;
        in.volumeEnvelope = std::move(envelope);
        in.fadeout = 0x400;
        return in;
    };
    // Notes below refer to instruments by their place in this list, counted from 1: bass 1, lead
    // 2, hat 3, kick 4. Changing the order would change which sound each channel plays.
    song.instruments.push_back(
        instrument("bass", Waveform::Square, 32, 40, {{0, 64}, {20, 40}, {60, 24}}));
    song.instruments.push_back(
        instrument("lead", Waveform::Triangle, 32, 48, {{0, 64}, {12, 44}, {40, 30}}));
    // This envelope and the kick's fall to 0, so those sounds end by themselves, while the bass
    // and lead envelopes stop at 24 and 30.
    song.instruments.push_back(
        instrument("hat", Waveform::Noise, 32, 24, {{0, 64}, {3, 10}, {6, 0}}));
    song.instruments.push_back(
        instrument("kick", Waveform::Sine, 32, 64, {{0, 64}, {5, 30}, {10, 0}}));

    // Chord roots (semitone above A) and their arpeggio (effect 0, xy = third, fifth).
    struct Chord {
        int root;
        // One semitone offset per hex digit: 0x37 adds 3 and 7 for a minor chord, 0x47 adds 4 and
        // 7 for a major one.
        uint8_t arpeggio;
    };
    const Chord chords[4] = {{0, 0x37}, {8, 0x47}, {3, 0x47}, {10, 0x47}};  // Am F C G
    // Semitones, with 12 standing for the chord's root and -1 for no new note. Each entry covers
    // four rows, so the 16 entries fill a 64-row pattern exactly.
    const int melody[16] = {12, -1, 15, -1, 19, -1, 15, 17, 16, -1, 12, -1, 14, -1, 10, -1};
    for (int p = 0; p < 4; ++p) {
        XmPattern pattern(64, 4);
        const Chord chord = chords[p];
        auto note = [](int semitonesAboveA, int octave) {
            // Carries into the next octave: G is 10 above A, so n = 19, which is semitone 7 one
            // octave up. n must not be negative, as / and % round towards zero; the lowest value
            // used here is 9 + 10 - 12 = 7.
            const int n = 9 + semitonesAboveA;  // A is semitone 9
            return xmNote(octave + n / 12, n % 12);
        };
        for (int row = 0; row < 64; ++row) {
            if (row % 8 == 0 || row % 8 == 3 || row % 8 == 6) {
                // The bass strikes on rows 0, 3 and 6 of every eight, always on the chord's root.
                pattern.at(row, 0) = {note(chord.root, 2), 1, 0, 0, 0};
            }
            const int m = melody[(row / 4) % 16];
            if (row % 4 == 0 && m >= 0) {
                // Moves the melody with the chord. In the second pattern the root is 8, so an
                // entry of 15 plays 8 + 15 - 12 = 11 semitones above A.
                pattern.at(row, 1) = {note(chord.root + m - 12, 4), 2, 0, 0, chord.arpeggio};
            } else if (row % 4 != 0) {
                pattern.at(row, 1).parameter = chord.arpeggio;  // keep the arpeggio going
            }
            if (row % 2 == 0)
                pattern.at(row, 2) = {xmNote(6, 0), 3, static_cast<uint8_t>(row % 4 ? 0x28 : 0x40),
                                      0, 0};
            if (row % 16 == 0 || row % 16 == 10) pattern.at(row, 3) = {xmNote(1, 0), 4, 0, 0, 0};
        }
        song.patterns.push_back(std::move(pattern));
    }
    // Indexes into song.patterns, counted from 0: the four chords are played through twice.
    song.order = {0, 1, 2, 3, 0, 1, 2, 3};
    return song;
}

// Returns the exit code 1 so that callers can report and leave in one statement. Usage errors
// return 2 instead.
int fail(const std::string& message) {
    std::cerr << "make_demo_assets: " << message << '\n';
    return 1;
}

int makeDemoAssets(int argc, char** argv) {
    CommandParser parser{
        "make_demo_assets",
        "Lays out the demo issue's folder for 'zptool pack' and writes its module.", "", ""};
    std::string source, folder, fontPath, modulePath;
    parser.options()
        .required("--source", source, "assets/demo: the manifest and the texts")
        .required("--folder", folder, "The folder to lay out")
        .required("--font", fontPath, "An 8x16 PSF console font with a Unicode table")
        .required("--module", modulePath, "Where to write the XM module");
    const CommandParser::Parsed parsed = parser.parse({argv + 1, argv + argc});
    if (parsed.outcome == CommandParser::Parsed::Outcome::Shown) {
        std::cout << parsed.text;
        return 0;
    }
    if (parsed.outcome == CommandParser::Parsed::Outcome::UsageError) {
        std::cerr << "make_demo_assets: " << parsed.text << '\n';
        return 2;
    }

    std::error_code ec;
    fs::create_directories(folder, ec);
    // The error-code overloads report through ec instead of throwing. A failed step ends the loop
    // just as the end of the folder does, so ec is tested again after it.
    for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        // Has its own error code, so an entry whose type cannot be read is skipped without ending
        // the loop. Subfolders are skipped as well.
        if (it->is_regular_file(typeError)) {
            fs::copy_file(it->path(), fs::path(folder) / it->path().filename(),
                          fs::copy_options::overwrite_existing, ec);
            if (ec) return fail(it->path().string() + ": cannot copy");
        }
    }
    if (ec) return fail(source + ": cannot read");
    fs::copy_file(fontPath, fs::path(folder) / "font.psf.gz", fs::copy_options::overwrite_existing,
                  ec);
    if (ec) return fail(fontPath + ": cannot copy");

    const Result<PsfFont> psf = PsfFont::load(fontPath);
    if (!psf) return fail(fontPath + ": " + psf.error());
    const auto cp437 = CodePageTable::named("cp437");
    // drawBigText picks glyphs by byte value, so it needs the font in code page order, 16 bytes a
    // glyph, not in the order of the font file.
    const Bytes font = psf->issueFont(&*cp437);

    // Both lambdas below capture these two buffers by reference and write whatever was drawn last,
    // so each draw call must come right before its write. Every draw function refills both
    // buffers, and nothing carries over between pictures.
    Bytes pixels, palette;
    const auto picture = [&](const std::string& name) -> Status {
        return writeIndexedPng((fs::path(folder) / name).string(), pixels, kWidth, kHeight,
                               palette);
    };
    const auto gif = [&](const std::string& name, bool interlaced) -> Status {
        return writeGif((fs::path(folder) / name).string(), pixels, kWidth, kHeight, palette,
                        interlaced);
    };
    drawBackground(pixels, palette);
    if (const Status s = picture("background.png"); !s) return fail("background.png: " + s.error());
    drawTitle(pixels, palette, font);
    if (const Status s = picture("title.png"); !s) return fail("title.png: " + s.error());
    drawMandelbrot(pixels, palette);
    if (const Status s = gif("mandelbrot.gif", false); !s) {
        return fail("mandelbrot.gif: " + s.error());
    }
    drawRings(pixels, palette);
    // The one GIF stored interlaced; the Mandelbrot picture is stored with its rows in plain
    // order.
    if (const Status s = gif("rings.gif", true); !s) return fail("rings.gif: " + s.error());
    const Bytes module = writeXm(composeSong());
    // An empty result is how writeXm reports a song it cannot store, so it is tested before the
    // file is written.
    if (module.empty()) return fail("the song breaks a limit of the XM format");
    if (!writeFile(modulePath, module)) return fail(modulePath + ": cannot write");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return runWithLastResort("make_demo_assets", [&] { return makeDemoAssets(argc, argv); });
}
