#include "magazine/code_page_guess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/code_page_table.h"
#include "support/fixtures.h"
#include "support/tool_run.h"
#include "tools/formats/psf_font.h"
#include "tools/issue/codecs/text_codec.h"

namespace {

using fixtures::Bytes;

// Console fonts of three families, none of which the guess has seen: it
// judges glyphs against the issue font's own ASCII letters only.
const char* const kFontFamilies[] = {"Uni2-VGA16", "Uni2-Terminus16", "Uni2-Fixed16"};
const std::filesystem::path kConsoleFonts = "/usr/share/consolefonts";

struct SampleText {
    const char* language;
    const char* utf8;
};

const SampleText kSampleTexts[] = {
    {"Hungarian",
     "Tavaszi sz\u00E9l vizet \u00E1raszt. \u0150szi levelek hullanak, a gy\u0171jt\u0151 "
     "f\u00FCzet\u00E9be \u00EDr: \u0150 mondta, hogy \u00F6t \u00F3ra ut\u00E1n \u00FAjra "
     "\u00FCl\u00FCnk. \u00C1LL\u00D3 \u00DAJS\u00C1G, \u00CDR\u00D3, \u0170RHAJ\u00D3, "
     "\u00C9P\u00DCL\u0150. K\u0151m\u0171ves, t\u0171zolt\u00F3, cs\u00FCt\u00F6rt\u00F6k, "
     "f\u0171szer, sz\u0151l\u0151, \u00C1rp\u00E1d \u00E9s \u00CDrisz."},
    {"English",
     "The quick brown fox jumps over the lazy dog. This issue brings news from the demo "
     "scene, two new tunes and a short story about a lighthouse keeper."},
    {"mixed",
     "Greetings to P\u00E9ter Sz\u0151ke and \u00C1gnes Kov\u00E1cs, whose tunes won the "
     "contest in Gy\u0151r; the \u00DAjpest crew sends a f\u0171zf\u00E1s remix."},
};

std::u32string utf32(const char* utf8) { return *decodeUtf8(utf8); }

// The text as a writer using the code page would have stored it: a letter the
// code page lacks becomes its nearest stand-in there (ő as ö, say).
Bytes encodeIn(const std::u32string& text, const CodePageTable& page) {
    Bytes bytes;
    for (const char32_t c : text) {
        if (const std::optional<uint8_t> b = page.fromUnicode(c)) {
            bytes.push_back(*b);
        } else {
            const std::u32string nearest = transliterate(c, page);
            bytes.push_back(nearest.empty() ? '?' : *page.fromUnicode(nearest[0]));
        }
    }
    return bytes;
}

// The share of the text's letters (as the writer's code page decodes them)
// that the guessed code page decodes the same.
double lettersRight(const Bytes& bytes, const CodePageTable& written, const CodePageTable& read) {
    int letters = 0, right = 0;
    for (const uint8_t b : bytes) {
        const char32_t c = written.toUnicode(b);
        const bool letter =
            (c < 0x80 && std::isalpha(static_cast<int>(c))) || (c >= 0xC0 && c <= 0x24F);
        if (!letter) continue;
        ++letters;
        right += read.toUnicode(b) == c;
    }
    return letters ? static_cast<double>(right) / letters : 1.0;
}

struct GuessCase {
    std::string name;
    Bytes font;
    Bytes text;
    std::string writtenIn;
    std::string expected;  // empty: any code page that reads the letters right
};

void checkCase(const GuessCase& c) {
    const CodePageGuess guess = CodePageGuess::of(c.font, {std::span<const uint8_t>(c.text)});
    const double share =
        lettersRight(c.text, *CodePageTable::known(c.writtenIn), *CodePageTable::known(guess.name));
    std::printf("  %-44s %-5s (score %.2f; runner-up %-5s)  letters right %5.1f%%\n",
                c.name.c_str(), guess.name.c_str(), guess.score, guess.runnerUp.c_str(),
                100 * share);
    EXPECT_EQ(share, 1.0) << c.name << ": guessed " << guess.name;
    if (!c.expected.empty()) {
        EXPECT_EQ(guess.name, c.expected) << c.name;
    }
    EXPECT_GE(guess.score, 0.0);
    EXPECT_LE(guess.score, 1.0);
    EXPECT_NE(guess.runnerUp, guess.name);
    // Each font here draws its code page as it is: no byte reads as another letter.
    EXPECT_TRUE(guess.redrawn.empty()) << c.name << ": " << guess.redrawn.size() << " redrawn";
}

std::optional<PsfFont> consoleFont(const std::string& family) {
    Result<PsfFont> font = PsfFont::load((kConsoleFonts / (family + ".psf.gz")).string());
    if (!font) return std::nullopt;
    return std::move(*font);
}

using Glyph = std::array<uint8_t, 16>;

// How an issue's maker may have drawn a console font over: heavier by a
// column to the right (1) or to the left (-1), each glyph a row lower (1) or
// higher (-1) in its cell (the row pushed out is lost).
struct FontDrawing {
    const char* name;
    int bold;
    int rowsDown;
};

const FontDrawing kDrawings[] = {
    {"", 0, 0},
    {"bold", 1, 0},
    {"bold to the left", -1, 0},
    {"a row lower", 0, 1},
    {"a row higher", 0, -1},
    {"bold, a row lower", 1, 1},
    {"bold, a row higher", 1, -1},
    {"bold to the left, a row lower", -1, 1},
};

Bytes drawnAs(const Bytes& font, const FontDrawing& drawing) {
    Bytes drawn(font.size(), 0);
    for (size_t glyph = 0; glyph + 16 <= font.size(); glyph += 16) {
        for (int row = 0; row < 16; ++row) {
            const int from = row - drawing.rowsDown;
            if (from < 0 || from >= 16) continue;
            const uint8_t bits = font[glyph + static_cast<size_t>(from)];
            const int heavier = drawing.bold > 0 ? bits >> 1 : drawing.bold < 0 ? bits << 1 : 0;
            drawn[glyph + static_cast<size_t>(row)] = static_cast<uint8_t>(bits | heavier);
        }
    }
    return drawn;
}

// An issue in Hungarian whose font and texts are in `page`: one article,
// item 6, and its contents line.
std::optional<Bytes> hungarianIssue(const PsfFont& psf, const CodePageTable& page,
                                    const FontDrawing& drawing = kDrawings[0]) {
    fixtures::Issue issue;
    issue.fontBytes = drawnAs(psf.issueFont(&page), drawing);
    const auto line = [&page](const char* utf8) {
        const Bytes bytes = encodeIn(utf32(utf8), page);
        return std::string(bytes.begin(), bytes.end());
    };
    issue.contents = fixtures::crlfLines({fixtures::contentsLine(line("\u0150szi h\u00EDrek"), 6)});
    issue.extra = {fixtures::crlfLines({line(kSampleTexts[0].utf8), line(kSampleTexts[2].utf8)})};
    return issue.build();
}

Glyph glyphAt(const Bytes& font, uint8_t byte) {
    Glyph g;
    std::copy_n(font.begin() + byte * 16, 16, g.begin());
    return g;
}

// A letter redrawn as a font maker would: the base letter's glyph pushed down
// under `marks` (two rows), a capital squeezed by a middle row to make room.
Glyph redrawn(const Bytes& font, char base, uint8_t markTop, uint8_t markBottom) {
    const Glyph plain = glyphAt(font, static_cast<uint8_t>(base));
    std::vector<uint8_t> body;
    for (const uint8_t row : plain) {
        if (row != 0 || !body.empty()) body.push_back(row);
    }
    while (!body.empty() && body.back() == 0) body.pop_back();
    const bool capital = base >= 'A' && base <= 'Z';
    if (capital) body.erase(body.begin() + static_cast<ptrdiff_t>(body.size() / 2));
    Glyph g{};
    g[capital ? 0 : 2] = markTop;
    g[capital ? 1 : 3] = markBottom;
    // Lowercase letters stay where they stand; capitals start under a blank row.
    size_t top = 0;
    while (top < 16 && plain[top] == 0) ++top;
    const size_t at = capital ? 3 : top;
    for (size_t r = 0; r < body.size() && at + r < 16; ++r) g[at + r] = body[r];
    return g;
}

}  // namespace

TEST(CodePageGuess, Cwi2IsCp437WithEightHungarianLetters) {
    const CodePageTable& cwi2 = *CodePageTable::known("cwi2");
    const CodePageTable& cp437 = *CodePageTable::known("cp437");
    const std::u32string hungarian = U"\u00CD\u00C1\u0151\u00D3\u0171\u00DA\u0170\u0150";
    const uint8_t bytes[] = {0x8D, 0x8F, 0x93, 0x95, 0x96, 0x97, 0x98, 0xA7};
    int differ = 0;
    for (int b = 0; b < 256; ++b) {
        differ +=
            cwi2.toUnicode(static_cast<uint8_t>(b)) != cp437.toUnicode(static_cast<uint8_t>(b));
    }
    EXPECT_EQ(differ, 8);
    for (size_t i = 0; i < std::size(bytes); ++i) {
        EXPECT_EQ(cwi2.toUnicode(bytes[i]), hungarian[i]);
        EXPECT_EQ(cwi2.fromUnicode(hungarian[i]), bytes[i]);
    }
    EXPECT_EQ(CodePageTable::known("cp850")->toUnicode(0xE0), U'\u00D3');
}

// Every console font family laid out as each code page, as drawn and drawn
// over, with each text stored in that code page: the guess names that code
// page and reads every letter as it was written.
TEST(CodePageGuess, ConsoleFontsInEveryCodePage) {
    int cases = 0;
    for (const char* family : kFontFamilies) {
        const std::optional<PsfFont> psf = consoleFont(family);
        if (!psf) continue;
        for (const std::string_view page : CodePageTable::kNames) {
            const CodePageTable& table = *CodePageTable::known(page);
            int missing = 0;
            const Bytes plain = psf->issueFont(&table, &missing);
            for (const FontDrawing& drawing : kDrawings) {
                const Bytes font = drawnAs(plain, drawing);
                const bool asDrawn = drawing.name[0] == 0;
                for (const SampleText& sample : kSampleTexts) {
                    checkCase({std::string(family) + (asDrawn ? "" : " ") + drawing.name + " as " +
                                   std::string(page) + ", " + sample.language + " (" +
                                   std::to_string(missing) + " glyphs missing)",
                               font, encodeIn(utf32(sample.utf8), table), std::string(page),
                               std::string(page)});
                    ++cases;
                }
            }
        }
    }
    if (cases == 0) GTEST_SKIP() << "no console fonts in " << kConsoleFonts;
}

// A code page 437 font whose maker drew the eight Hungarian letters over ì Å ô
// ò û ù ÿ º by hand: CWI-2, though no table names its glyphs.
TEST(CodePageGuess, HandDrawnHungarianLettersMakeCwi2) {
    const std::optional<PsfFont> psf = consoleFont("Uni2-VGA16");
    if (!psf) GTEST_SKIP() << "no console fonts in " << kConsoleFonts;
    Bytes font = psf->issueFont(CodePageTable::known("cp437"));
    constexpr uint8_t kAcuteTop = 0x0C, kAcuteBottom = 0x18;
    constexpr uint8_t kDoubleTop = 0x36, kDoubleBottom = 0x6C;
    const struct {
        uint8_t byte;
        char base;
        bool doubleAcute;
    } letters[] = {{0x8D, 'I', false}, {0x8F, 'A', false}, {0x93, 'o', true}, {0x95, 'O', false},
                   {0x96, 'u', true},  {0x97, 'U', false}, {0x98, 'U', true}, {0xA7, 'O', true}};
    for (const auto& l : letters) {
        const Glyph g = redrawn(font, l.base, l.doubleAcute ? kDoubleTop : kAcuteTop,
                                l.doubleAcute ? kDoubleBottom : kAcuteBottom);
        std::copy(g.begin(), g.end(), font.begin() + l.byte * 16);
    }
    const CodePageTable& cwi2 = *CodePageTable::known("cwi2");
    for (const SampleText& sample : kSampleTexts) {
        checkCase({std::string("hand-drawn CWI-2, ") + sample.language, font,
                   encodeIn(utf32(sample.utf8), cwi2), "cwi2", "cwi2"});
    }
}

// Where the font cannot tell (its upper half cut off, or glyphs that look like
// nothing), the texts decide, and without clear evidence the choice is cp437.
TEST(CodePageGuess, WeakEvidenceKeepsCp437) {
    const std::optional<PsfFont> psf = consoleFont("Uni2-Terminus16");
    if (!psf) GTEST_SKIP() << "no console fonts in " << kConsoleFonts;
    const CodePageTable& cp437 = *CodePageTable::known("cp437");
    const CodePageTable& cp852 = *CodePageTable::known("cp852");
    Bytes asciiOnly = psf->issueFont(&cp852);
    asciiOnly.resize(2048);
    const Bytes noise = fixtures::font();
    for (const SampleText& sample : kSampleTexts) {
        const bool english = std::string(sample.language) == "English";
        if (english) {
            checkCase({"font cut to 128 glyphs, cp852 English", asciiOnly,
                       encodeIn(utf32(sample.utf8), cp852), "cp852", "cp437"});
        }
        checkCase({std::string("glyphs of noise, cp437 ") + sample.language, noise,
                   encodeIn(utf32(sample.utf8), cp437), "cp437", "cp437"});
    }
    const CodePageGuess none = CodePageGuess::of({}, {});
    EXPECT_EQ(none.name, "cp437");

    // An issue's worth of Hungarian: its letters that are lines and symbols in
    // the other code pages come often enough between letters to tell.
    Bytes articles;
    for (int copy = 0; copy < 3; ++copy) {
        for (const SampleText& sample : kSampleTexts) {
            const Bytes text = encodeIn(utf32(sample.utf8), cp852);
            articles.insert(articles.end(), text.begin(), text.end());
            articles.push_back('\n');
        }
    }
    checkCase({"font cut to 128 glyphs, cp852 articles", asciiOnly, articles, "cp852", "cp852"});
}

// Where the font tells nothing of its letters (glyphs of noise, the upper half
// cut off), the text does: the code page that reads the fewest lines, blocks
// and mathematical signs amid letters wins. Code page 852 read as 437 turns ű
// into a root sign and Á into a box line. Where no code page reads fewer, as
// for English, cp437 stays.
TEST(CodePageGuess, SymbolsAmidLettersDecideWhereTheFontTellsNothing) {
    Bytes cut = fixtures::font();
    if (const std::optional<PsfFont> psf = consoleFont("Uni2-Terminus16")) {
        cut = psf->issueFont(CodePageTable::known("cp852"));
    }
    cut.resize(2048);
    const struct {
        const char* name;
        Bytes bytes;
    } fonts[] = {{"glyphs of noise", fixtures::font()}, {"font cut to 128 glyphs", cut}};
    // (The mixed text's one ű, and the ÚJSÁG of the Hungarian one in 850, come
    // too seldom to tell from noise: cp437 stays for them.)
    const struct {
        size_t sample;
        const char* writtenIn;
        const char* expected;
    } texts[] = {
        {0, "cp852", "cp852"}, {1, "cp852", "cp437"}, {1, "cp850", "cp437"},
        {0, "cp437", "cp437"}, {1, "cp437", "cp437"}, {2, "cp437", "cp437"},
    };
    for (const auto& font : fonts) {
        for (const auto& t : texts) {
            const SampleText& sample = kSampleTexts[t.sample];
            checkCase({std::string(font.name) + ", " + sample.language + " in " + t.writtenIn,
                       font.bytes, encodeIn(utf32(sample.utf8), *CodePageTable::known(t.writtenIn)),
                       t.writtenIn, t.expected});
        }
    }
    // One paragraph of 852 is enough: its ű comes three times amid letters.
    const CodePageGuess guess = CodePageGuess::of(
        fixtures::font(),
        {std::span<const uint8_t>(
            encodeIn(U"Szőlő és gyűjtő, fűszer és fűzfa, ÚJSÁG", *CodePageTable::known("cp852")))});
    EXPECT_EQ(guess.name, "cp852");
    // Twice is a slip: a 437 text with ╛ (ż in 852) twice amid letters stays.
    const Bytes slips = fixtures::text(
        "Ab\xBE"
        "cd and ef\xBEgh, the issue.");
    EXPECT_EQ(CodePageGuess::of(fixtures::font(), {std::span<const uint8_t>(slips)}).name, "cp437");
}

// A bold font drawn a row lower, whose ö has one wide mark for two dots, with
// Hungarian text in 852: read as 437 before, ő was ï and ű a root sign.
TEST(CodePageAuto, BoldFontDrawnARowLowerReadsItsCodePage) {
    const std::optional<PsfFont> psf = consoleFont("Uni2-VGA16");
    if (!psf) GTEST_SKIP() << "no console fonts in " << kConsoleFonts;
    fixtures::TempDir dir;
    const FontDrawing boldLower = {"bold, a row lower", 1, 1};
    const std::string issue =
        fixtures::write(dir / "zp1.exe",
                        *hungarianIssue(*psf, *CodePageTable::known("cp852"), boldLower))
            .string();
    const ToolRun info = zptool({"info", issue});
    EXPECT_NE(info.out.find("\nCode page       cp852 "), std::string::npos) << info.out;
    const ToolRun cat = zptool({"cat", issue, "6"});
    EXPECT_NE(cat.out.find("\u00C1LL\u00D3 \u00DAJS\u00C1G, \u00CDR\u00D3, \u0170RHAJ\u00D3"),
              std::string::npos)
        << cat.out;
    EXPECT_NE(cat.out.find("K\u0151m\u0171ves"), std::string::npos) << cat.out;
}

// The commands decide per issue: cat, grep, extract and info on an issue in
// code page 852 and one in CWI-2, and a code page named instead.
TEST(CodePageAuto, CatGrepAndInfoReadEachIssueInItsOwnCodePage) {
    const std::optional<PsfFont> psf = consoleFont("Uni2-Fixed16");
    if (!psf) GTEST_SKIP() << "no console fonts in " << kConsoleFonts;
    fixtures::TempDir dir;
    const std::string cp852 =
        fixtures::write(dir / "zp1.exe", *hungarianIssue(*psf, *CodePageTable::known("cp852")))
            .string();
    const std::string cwi2 =
        fixtures::write(dir / "zp2.exe", *hungarianIssue(*psf, *CodePageTable::known("cwi2")))
            .string();

    for (const std::string& issue : {cp852, cwi2}) {
        const ToolRun cat = zptool({"cat", issue, "6"});
        ASSERT_EQ(cat.code, 0) << cat.err;
        EXPECT_NE(cat.out.find("K\u0151m\u0171ves, t\u0171zolt\u00F3"), std::string::npos)
            << cat.out;
        const ToolRun list = zptool({"cat", issue});
        EXPECT_EQ(list.out, "6\t\u0150szi h\u00EDrek\n");
    }
    // Named, the code page is taken as it is: ő is ï in 437's table, and byte
    // 0xFB (ű in 852) its square root sign.
    EXPECT_NE(zptool({"cat", cp852, "6", "--codepage", "cp437"}).out.find("K\u00EFm\u221Aves"),
              std::string::npos);

    const ToolRun grep = zptool({"grep", "-c", "gy\u0171jt\u0151", cp852, cwi2});
    EXPECT_EQ(grep.code, 0) << grep.err;
    EXPECT_EQ(grep.out, cp852 + ":1\n" + cwi2 + ":1\n");

    const ToolRun info = zptool({"info", cwi2});
    EXPECT_NE(info.out.find("\nCode page       cwi2 (score 1.00; runner-up cp437)\n"),
              std::string::npos)
        << info.out;

    // extract names the code page it read the texts in; pack reads them back.
    const std::filesystem::path folder = dir / "folder";
    ASSERT_EQ(zptool({"extract", cp852, "-o", folder.string()}).code, 0);
    const Bytes manifest = fixtures::fileBytes(folder / "manifest.json");
    EXPECT_NE(std::string(manifest.begin(), manifest.end()).find("\"codepage\": \"cp852\""),
              std::string::npos);
    const Bytes article = fixtures::fileBytes(folder / "006-article-6.utf8.txt");
    EXPECT_NE(std::string(article.begin(), article.end()).find("gy\u0171jt\u0151"),
              std::string::npos);
    ASSERT_EQ(zptool({"pack", folder.string(), "-o", (dir / "back.exe").string()}).code, 0);
    EXPECT_EQ(fixtures::fileBytes(dir / "back.exe"), fixtures::fileBytes(cp852));
}

namespace {

// Code page 437 as an issue that drew ő over ô (0x93) and ű over û (0x96),
// taking the glyphs from the console font's own ő and ű.
const CodePageTable& cp437WithHungarianO() {
    static const CodePageTable table =
        CodePageTable::known("cp437")->withRedrawn({{0x93, U'\u0151'}, {0x96, U'\u0171'}});
    return table;
}

}  // namespace

// A byte reads as the letter its glyph shows only when the glyph clearly shows
// a letter another code page names there and clearly not the chosen page's own.
TEST(CodePageGuess, RedrawnGlyphsReadAsDrawn) {
    const struct {
        const char* name;
        const CodePageTable& layout;
        const char* expected;
        CodePageTable::Redrawn redrawn;
    } cases[] = {
        {"cp437 with 0x93 and 0x96 redrawn as \u0151 and \u0171",
         cp437WithHungarianO(),
         "cp437",
         {{0x93, U'\u0151'}, {0x96, U'\u0171'}}},
        {"plain cp437", *CodePageTable::known("cp437"), "cp437", {}},
        {"plain cwi2", *CodePageTable::known("cwi2"), "cwi2", {}},
        {"plain cp850", *CodePageTable::known("cp850"), "cp850", {}},
        {"plain cp852", *CodePageTable::known("cp852"), "cp852", {}},
    };
    int fonts = 0;
    // (Fixed16's other Hungarian letters say too little to keep cp437 against
    // CWI-2's ő and ű: that font's issue reads as CWI-2, right for its letters.)
    for (const char* family : {"Uni2-VGA16", "Uni2-Terminus16"}) {
        const std::optional<PsfFont> psf = consoleFont(family);
        if (!psf) continue;
        ++fonts;
        for (const auto& c : cases) {
            const Bytes font = psf->issueFont(&c.layout);
            const Bytes text = encodeIn(utf32(kSampleTexts[0].utf8), c.layout);
            const CodePageGuess guess = CodePageGuess::of(font, {std::span<const uint8_t>(text)});
            EXPECT_EQ(guess.name, c.expected) << family << ", " << c.name;
            EXPECT_EQ(guess.redrawn, c.redrawn) << family << ", " << c.name;
            // What the issue stored reads back as it was written.
            EXPECT_EQ(lettersRight(text, c.layout, guess.table()), 1.0) << family << ", " << c.name;
        }
    }
    if (fonts == 0) GTEST_SKIP() << "no console fonts in " << kConsoleFonts;
}

// The redrawn letters through the commands: cat and info show them, extract
// writes them into the UTF-8 copies and the manifest, and pack stores them
// back at the byte they came from.
TEST(CodePageAuto, RedrawnGlyphsRoundTrip) {
    const std::optional<PsfFont> psf = consoleFont("Uni2-VGA16");
    if (!psf) GTEST_SKIP() << "no console fonts in " << kConsoleFonts;
    fixtures::TempDir dir;
    const std::string issue =
        fixtures::write(dir / "zp1.exe", *hungarianIssue(*psf, cp437WithHungarianO())).string();

    const ToolRun cat = zptool({"cat", issue, "6"});
    ASSERT_EQ(cat.code, 0) << cat.err;
    EXPECT_NE(cat.out.find("K\u0151m\u0171ves, t\u0171zolt\u00F3"), std::string::npos) << cat.out;
    // Named, the code page is taken as it is.
    EXPECT_NE(zptool({"cat", issue, "6", "--codepage", "cp437"}).out.find("K\u00F4m\u00FBves"),
              std::string::npos);
    const ToolRun info = zptool({"info", issue});
    EXPECT_NE(info.out.find("\nCode page       cp437 "), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("\nRedrawn glyphs  0x93 \u00F4\u2192\u0151, 0x96 \u00FB\u2192\u0171\n"),
              std::string::npos)
        << info.out;
    const ToolRun json = zptool({"info", "--json", issue});
    const nlohmann::json codepage = nlohmann::json::parse(json.out)["codepage"];
    EXPECT_EQ(codepage["redrawn"], nlohmann::json({{"0x93", "\u0151"}, {"0x96", "\u0171"}}))
        << json.out;

    const std::filesystem::path folder = dir / "folder";
    ASSERT_EQ(zptool({"extract", issue, "-o", folder.string()}).code, 0);
    const auto text = [](const std::filesystem::path& file) {
        const Bytes bytes = fixtures::fileBytes(file);
        return std::string(bytes.begin(), bytes.end());
    };
    const std::string manifest = text(folder / "manifest.json");
    EXPECT_NE(manifest.find("\"codepage\": \"cp437\",\n  \"redrawn\": {\n    \"93\": \"\u0151\",\n"
                            "    \"96\": \"\u0171\"\n  },"),
              std::string::npos)
        << manifest;
    EXPECT_NE(text(folder / "006-article-6.utf8.txt").find("gy\u0171jt\u0151"), std::string::npos);
    // Only the copy left: pack encodes every letter of it.
    std::filesystem::remove(folder / "006-article-6.txt");
    ASSERT_EQ(zptool({"pack", folder.string(), "-o", (dir / "back.exe").string()}).code, 0);
    EXPECT_EQ(fixtures::fileBytes(dir / "back.exe"), fixtures::fileBytes(issue));

    // A manifest's redrawn bytes are checked as strictly as its code page.
    const struct {
        const char* redrawn;
        const char* error;
    } bad[] = {
        {R"("x")", "\"redrawn\" must be an object of bytes and letters"},
        {R"({"7f": "ő"})", "\"redrawn\": \"7f\" is not a byte from 80 to ff in two hex digits"},
        {R"({"093": "ő"})", "\"redrawn\": \"093\" is not a byte from 80 to ff in two hex digits"},
        {R"({"93": "őő"})",
         "\"redrawn\": \"93\" must name one letter that cp437 has at no other byte"},
        {R"({"93": "é"})",
         "\"redrawn\": \"93\" must name one letter that cp437 has at no other byte"},
        {R"({"93": "ő", "96": "ő"})",
         "\"redrawn\": \"96\" must name one letter that cp437 has at no other byte"},
        {R"({"93": 337})",
         "\"redrawn\": \"93\" must name one letter that cp437 has at no other byte"},
    };
    for (const auto& b : bad) {
        std::string edited = manifest;
        const size_t from = edited.find("\"redrawn\": ");
        const size_t to = edited.find("},", from) + 1;
        edited.replace(from, to - from, std::string("\"redrawn\": ") + b.redrawn);
        fixtures::write(folder / "manifest.json", Bytes(edited.begin(), edited.end()));
        const ToolRun pack = zptool({"pack", folder.string(), "-o", (dir / "bad.exe").string()});
        EXPECT_EQ(pack.code, 1) << b.redrawn;
        EXPECT_NE(pack.err.find(b.error), std::string::npos) << b.redrawn << ": " << pack.err;
    }
    std::string raw = manifest;
    raw.replace(raw.find("\"cp437\""), 7, "\"raw\"");
    fixtures::write(folder / "manifest.json", Bytes(raw.begin(), raw.end()));
    EXPECT_NE(zptool({"pack", folder.string(), "-o", (dir / "bad.exe").string()})
                  .err.find("\"redrawn\" needs a code page, not raw"),
              std::string::npos);
}
