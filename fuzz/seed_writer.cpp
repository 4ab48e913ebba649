// Writes the seed corpora, one folder per fuzz target, from the fixture writer:
//   seed_writer OUTDIR  ->  OUTDIR/issue, OUTDIR/gif, OUTDIR/draw_text, OUTDIR/extract_pack,
//                           OUTDIR/pack, OUTDIR/article_text, OUTDIR/grep,
//                           OUTDIR/manifest, OUTDIR/archive
// Seeds stay small (no full-screen pictures) so that the fuzzers run fast.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/archive_writer.h"
#include "support/fixtures.h"
#include "support/gif_writer.h"
#include "tools/commands/command.h"

using fixtures::Bytes;
namespace fs = std::filesystem;

namespace {

// Low byte first, whatever the host's order: 0x00FCFCFC goes out as FC FC FC 00.
void put32(Bytes& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// An issue without pictures: palette, font, contents with headings, articles
// and a picture item, a title, and the items' slots.
fixtures::Issue smallIssue(const std::string& title, const std::vector<Bytes>& gifs) {
    fixtures::Issue issue;
    // An empty background keeps the full-screen picture out of the seed.
    issue.background = {};
    issue.title = fixtures::text(title);
    std::vector<std::string> lines = {
        fixtures::contentsLine("`chContents`cn", 0),
        fixtures::contentsLine("", 0),
        fixtures::contentsLine("First article", 6),
        fixtures::contentsLine("`uSecond`u article", 7),
        fixtures::contentsLine("Heading", 0),
        fixtures::contentsLine("Empty article", 8),
        fixtures::contentsLine("Missing article", 99),
    };
    // The GIFs are numbered from 509 in the order in which they are pushed to extra below, so both
    // loops must run the same way: the second GIF is item 510.
    for (size_t i = 0; i < gifs.size(); ++i) {
        lines.push_back(fixtures::contentsLine("Picture", 509 + static_cast<int>(i)));
    }
    issue.contents = fixtures::crlfLines(lines);
    // The texts go into extra in the order of their items, 6, 7 and 8, so a new article has to be
    // added at the same place in both lists. Item 99 has no text here.
    issue.extra.push_back(fixtures::crlfLines(
        {"Line one\twith a tab", "`chhigh`cn and `uunder`u", "`cqu `cx` `c", "", "last"}));
    std::vector<std::string> many;
    for (int i = 0; i < 50; ++i) many.push_back("line " + std::to_string(i));
    issue.extra.push_back(fixtures::crlfLines(many));
    // This is the text of the empty article, item 8. It still needs its place in extra, or the
    // GIFs after it would move up by one.
    issue.extra.push_back({});
    for (const Bytes& gif : gifs) issue.extra.push_back(gif);
    return issue;
}

// Lays the input out as runIssue reads it: a count, the keys, then the issue. runIssue takes at
// most 16 keys and starts the image right after them, so with a longer list the leftover keys
// would become the first bytes of the image.
Bytes withKeys(const std::vector<int>& keys, const Bytes& image) {
    Bytes out = {static_cast<uint8_t>(keys.size())};
    for (int key : keys) out.push_back(static_cast<uint8_t>(key));
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

// Writes x, y and two more 32-bit values, a 16-bit font length, that many bytes of the font, and
// the text, which runs to the end and so needs no length. The fontLength must not be more than
// fixtures::font() holds, since the copy below is not bounded otherwise.
Bytes drawTextInput(int32_t x, int32_t y, uint16_t fontLength, const std::string& text) {
    Bytes out;
    put32(out, static_cast<uint32_t>(x));
    put32(out, static_cast<uint32_t>(y));
    put32(out, 0x00FCFCFC);
    put32(out, 0x00FC0000);
    // Low byte first, like put32: 4096 goes out as 00 10 and 100 as 64 00.
    out.push_back(static_cast<uint8_t>(fontLength));
    out.push_back(static_cast<uint8_t>(fontLength >> 8));
    const Bytes font = fixtures::font();
    out.insert(out.end(), font.begin(), font.begin() + fontLength);
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

// Needs at least two colours: the pixel formula divides by the count, and the background index is
// 1.
fixtures::Gif smallGif(int width, int height, int colours, bool interlaced) {
    fixtures::Gif gif{.width = width, .height = height, .background = 1};
    for (int i = 0; i < colours; ++i) {
        gif.colours.push_back({static_cast<uint8_t>(i * 7), static_cast<uint8_t>(255 - i),
                               static_cast<uint8_t>(i * 3)});
    }
    // The remainder keeps every pixel inside the colour table. With 4 colours row 0 runs 0 1 2 3 0
    // and row 1 starts at 2, so neighbouring rows differ and a row put in the wrong place by
    // interlacing would show.
    fixtures::GifImage image =
        fixtures::gifImage(width, height, [&](int x, int y) { return (x + 2 * y) % colours; });
    image.interlaced = interlaced;
    gif.images.push_back(image);
    return gif;
}

// A folder as the pack target reads it: an options byte, then each file as
// [name length][name][length:4][bytes], manifest.json first.
Bytes packInput(uint8_t options, const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // The licence beside the starter font is for people; pack never reads it.
        if (entry.is_regular_file() && entry.path().filename() != "font-licence.txt") {
            files.push_back(entry.path());
        }
    }
    // A directory is listed in no fixed order, so sorting gives the same seed on each run. The
    // comparison with manifest.json is false for the manifest itself, and false sorts before true,
    // which puts it first; the others follow by path.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return (a.filename() != "manifest.json") < (b.filename() != "manifest.json") ||
               ((a.filename() != "manifest.json") == (b.filename() != "manifest.json") && a < b);
    });
    Bytes out = {options};
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        // The length has one byte, so a file name must fit in 255 bytes.
        out.push_back(static_cast<uint8_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
        std::ifstream in(file, std::ios::binary);
        const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // runPack reads these four bytes back low byte first, as put32 writes them.
        put32(out, static_cast<uint32_t>(bytes.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

// What zptool writes into a fresh folder for ARGS (the folder last).
fs::path toolFolder(const fixtures::TempDir& dir, const std::string& name,
                    std::vector<std::string> args) {
    const fs::path folder = dir / name;
    // The last of the args may be an option that takes the folder as its value, such as the -o of
    // extract.
    args.push_back(folder.string());
    std::ostringstream out, err;
    // A failure is printed but does not stop the writer. The path is returned all the same, and
    // packInput throws if the folder was not made.
    if (runZptool(args, out, err) != 0) std::fprintf(stderr, "%s", err.str().c_str());
    return folder;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: seed_writer OUTDIR\n");
        return 2;
    }
    const fs::path out = argv[1];
    // Each call may name a new target, as create_directories accepts a folder that is already
    // there.
    const auto write = [&](const std::string& target, const std::string& name, const Bytes& bytes) {
        fs::create_directories(out / target);
        fixtures::write(out / target / name, bytes);
    };

    // Key bytes: the index into Left, Right, Up, Down, Enter, Escape, S.
    const Bytes plainGif = fixtures::gif(smallGif(16, 12, 4, false));
    const Bytes interlacedGif = fixtures::gif(smallGif(24, 20, 16, true));
    // issue8 carries both GIFs as items and issue7 has none, which keeps the seeds that need no
    // picture smaller.
    const Bytes issue8 = smallIssue("Zephyrine 8.\r\n", {plainGif, interlacedGif}).build();
    const Bytes issue7 = smallIssue("Zephyrine 7.\r\n", {}).build();
    write("issue", "empty", {});
    // With no keys only the first screen is drawn.
    write("issue", "title_only", withKeys({}, issue8));
    // The list starts Enter, Enter, Down, Enter. Its 14 keys stay below the 16 that runIssue
    // takes, as do the 15 of the next seed.
    write("issue", "articles", withKeys({4, 4, 3, 4, 1, 1, 0, 6, 5, 3, 4, 5, 2, 4}, issue8));
    write("issue", "pictures", withKeys({4, 3, 3, 3, 3, 3, 4, 4, 5, 3, 4, 0, 1, 5, 5}, issue8));
    write("issue", "paging", withKeys({4, 1, 1, 1, 0, 3, 4, 1, 1, 1, 1, 6, 5, 5}, issue7));
    // Built slot by slot instead of through smallIssue: two plain lines of text and no item for
    // the keys to open.
    write("issue", "no_items",
          withKeys({4, 3, 4},
                   fixtures::build({{}, {}, {}, fixtures::font(), fixtures::text("a\r\nb\r\n")})));

    fixtures::Gif twoImages = smallGif(32, 16, 2, false);
    // The second image has a colour table of its own with four entries, which is why its pixels
    // are taken modulo 4 while the first image uses two colours. At 4,4 and 8 by 8 it ends at
    // column and row 11, inside the 32 by 16 screen.
    fixtures::GifImage local = fixtures::gifImage(8, 8, [](int x, int) { return x % 4; });
    local.left = 4, local.top = 4;
    local.colours = {{255, 128, 3}, {0, 0, 0}, {10, 20, 30}, {40, 50, 60}};
    twoImages.images.push_back(local);
    twoImages.comments.push_back("a comment");
    fixtures::Gif outside = smallGif(8, 8, 2, false);
    // The image is as wide as the screen, 8, so starting at 4 puts its columns 8 to 11 past the
    // right edge.
    outside.images[0].left = 4;
    write("gif", "plain", plainGif);
    write("gif", "interlaced", interlacedGif);
    write("gif", "two_images", fixtures::gif(twoImages));
    write("gif", "outside", fixtures::gif(outside));
    // Half the bytes of the larger GIF, so the data stops before the picture is complete.
    write("gif", "cut_short", fixtures::cutShort(interlacedGif, interlacedGif.size() / 2));

    write("extract_pack", "issue", issue8);
    write("extract_pack", "tiny", fixtures::build({fixtures::text("x")}));

    // Pack: the starter folder as `new` writes it, and a small issue taken apart.
    const fixtures::TempDir scratch;
    // Options 0 asks for neither --force nor --translit; the extracted folder below is packed with
    // 1, which is --force.
    write("pack", "new", packInput(0, toolFolder(scratch, "new", {"new"})));
    const fs::path issueFile = fixtures::write(scratch / "zp07.exe", issue7);
    // The -o stands last because toolFolder appends the folder after it.
    const fs::path extracted =
        toolFolder(scratch, "extracted", {"extract", issueFile.string(), "-o"});
    write("pack", "extracted", packInput(1, extracted));
    // Manifests: the two folders' own.
    write("manifest", "new", fixtures::fileBytes(scratch / "new" / "manifest.json"));
    // Both folders live in scratch, so they are read here while it still exists.
    write("manifest", "extracted", fixtures::fileBytes(extracted / "manifest.json"));

    // Archives: every kind, each with an issue, its module and a file that is
    // neither; a tar with a link and a name that leaves it.
    const std::vector<fixtures::ArchiveEntry> members = {
        {"run/zp07.exe", issue7, {}},
        {"run/zp07.xm", fixtures::text("a module"), {}},
        {"readme.txt", fixtures::text("not read"), {}}};
    const struct {
        fixtures::ArchiveKind kind;
        const char* name;
    } kinds[] = {{fixtures::ArchiveKind::Zip, "zip"},
                 {fixtures::ArchiveKind::SevenZip, "7z"},
                 {fixtures::ArchiveKind::TarGz, "tar.gz"},
                 {fixtures::ArchiveKind::TarBz2, "tar.bz2"},
                 {fixtures::ArchiveKind::TarXz, "tar.xz"}};
    for (const auto& kind : kinds) {
        // The name serves twice, as the seed's file name and as the archive's extension, as in
        // seed.tar.gz.
        const fs::path archive = scratch / (std::string("seed.") + kind.name);
        write("archive", kind.name,
              fixtures::fileBytes(fixtures::writeArchive(archive, kind.kind, members)));
    }
    write("archive", "lha", fixtures::storedLha(members));
    write("archive", "rar", fixtures::storedRar(members));
    write("archive", "unsafe_names",
          fixtures::fileBytes(fixtures::writeArchive(scratch / "unsafe.tar.gz",
                                                     fixtures::ArchiveKind::TarGz,
                                                     {{"../zp01.exe", issue7, {}},
                                                      {"zp02.exe", {}, "/etc/passwd"},
                                                      {"zp03.exe", issue7, {}}})));

    // Articles: markup, TABs and breaks, and short runs of lone LF and CR.
    write("article_text", "markup",
          fixtures::crlfLines({"Line one\twith a tab", "`chhigh`cn and `uunder`u", "`cqu `cx` `c",
                               std::string("nul\0\x01\xe9", 6), "", "last"}));
    write("article_text", "lone_breaks", fixtures::text("ab\ncd\n\tef\rgh\n\r\n`chij\n"));
    // The last line ends with the text itself, without CR or LF.
    write("article_text", "no_line_end", fixtures::text("a\nb\tc"));
    // grep: [options][pattern] LF [issue]. Patterns that match empty at the
    // text's end, see past their line or backtrack past the limits.
    const auto grepInput = [](uint8_t options, const std::string& pattern, const Bytes& image) {
        Bytes input = {options};
        input.insert(input.end(), pattern.begin(), pattern.end());
        // runGrep cuts at the first LF, so a pattern must not hold a real one. The patterns below
        // write it as a backslash and an n, which the pattern compiler reads.
        input.push_back('\n');
        input.insert(input.end(), image.begin(), image.end());
        return input;
    };
    fixtures::Issue backtracking;
    backtracking.background = {};
    backtracking.contents = fixtures::crlfLines({fixtures::contentsLine("Article", 6)});
    // For (a+)+c the 40 a's can be split into groups in 2 to the power 39 ways, and each fails at
    // the b, so a backtracking matcher runs into its limit. The line aac matches at once and aab
    // does not.
    backtracking.extra = {fixtures::crlfLines({std::string(40, 'a') + "bc", "aac", "aab"})};
    write("grep", "end_of_text", grepInput(0, "\\z", issue7));
    // The \K moves the start of the match behind the line break, which leaves an empty match at
    // the start of the next line.
    write("grep", "line_break_kept", grepInput(0, "\\n\\K", issue7));
    write("grep", "no_lf_after", grepInput(0x40, "$(?!\\n)", issue7));
    write("grep", "lookaheads", grepInput(0x80, "(?!.)(?!\\n)", issue7));
    write("grep", "context", grepInput(0x41, "LINE [0-9]*5", issue7));
    write("grep", "invert_only_colour", grepInput(8 | 16 | 32, "e", issue7));
    write("grep", "words_colour", grepInput(4 | 32, "line|high", issue7));
    // With fixed set the dot stands for itself, so a.b does not match text such as axb.
    write("grep", "fixed_words", grepInput(2 | 4 | 16, "a.b", issue7));
    write("grep", "limits", grepInput(0, "(a+)+c", backtracking.build()));
    // The pattern compiles, so runGrep gets as far as its verdict on the bytes.
    write("grep", "not_an_issue", grepInput(0, "x", fixtures::text("MZ no trailer")));
    write("draw_text", "plain", drawTextInput(0, 0, 4096, "Hello"));
    write("draw_text", "markup",
          drawTextInput(8, 100, 4096, "A\tB\r\nC`chD`cnE`uF`uG`cqH`cqu`x`c"));
    write("draw_text", "edges", drawTextInput(600, 470, 4096, "clipped at the edge"));
    // Only the first 100 bytes of the font go in, and the text starts left of and above the
    // origin: -4 goes out as FC FF FF FF.
    write("draw_text", "short_font", drawTextInput(-4, -8, 100, "ABC\n\rdef"));
    return 0;
}
