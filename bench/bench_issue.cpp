/*
 * Generates the synthetic issue that the benchmarks share and writes it to a temporary file.
 * Pictures and prose come from fixed seeds; the GIFs are encoded first, because their size decides
 * how many articles fit into the target size. The contents list and the slots are then laid out
 * from the same counts, so the item numbers in the list depend on the order in which the slots are
 * appended. A function-local static holds the result, which makes the first call to benchIssue()
 * the expensive one.
 */
#include "bench/bench_issue.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <span>
#include <vector>

#include "support/gif_writer.h"
#include "support/open_magazine.h"

namespace {

using fixtures::Bytes;

constexpr size_t kTargetSize = 8u << 20;
constexpr int32_t kArticleBytes = 64 << 10;
constexpr int32_t kGifCount = 12;
constexpr int32_t kFirstArticleSlot = 6;
constexpr int32_t kPictureItemBase = 500;

// Smooth shapes with a little noise: a scanned or painted picture reduced to
// 256 colours, which LZW packs about as well as the issues' own pictures.
Bytes paintedPicture(uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-3, 3);
    const double phase = seed * 0.7;
    Bytes pixels(kPictureBytes);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            // The three waves add up to at most 64 + 48 + 32 = 144 either side of 128, so v lies
            // between -16 and 272 before the noise. That is why the index is clamped: a plain cast
            // to a byte would turn 260 into 4 and put hard edges into the smooth shapes.
            const double v = 64 * std::sin(x / 37.0 + phase) + 48 * std::cos(y / 23.0 - phase) +
                             32 * std::sin((x + y) / 71.0) + 128;
            const int index = static_cast<int>(v) + noise(random);
            pixels[static_cast<size_t>(y) * kScreenWidth + x] =
                static_cast<uint8_t>(index < 0     ? 0
                                     : index > 255 ? 255
                                                   : index);
        }
    }
    return pixels;
}

std::vector<fixtures::GifColour> gifColours(uint32_t seed) {
    std::vector<fixtures::GifColour> colours;
    for (uint32_t i = 0; i < 256; ++i) {
        // The mask wraps the middle component into a byte: for seed 100 and i = 60, 280 becomes
        // 24. The 256 entries cover every index paintedPicture can produce.
        colours.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>((i * 3 + seed) & 255),
                           static_cast<uint8_t>(255 - i)});
    }
    return colours;
}

Bytes gifPicture(uint32_t seed) {
    fixtures::Gif description{.colours = gifColours(seed)};
    const Bytes pixels = paintedPicture(seed);
    description.images.push_back(fixtures::gifImage(kScreenWidth, kScreenHeight, [&](int x, int y) {
        return pixels[static_cast<size_t>(y) * kScreenWidth + x];
    }));
    return fixtures::gif(description);
}

// Prose of random words in lines of at most 72 columns, with a highlighted
// word or an underlined one now and then, as the issues' articles have.
Bytes article(uint32_t seed, size_t size) {
    static const char* const kWords[] = {
        "a",      "magazine", "disk",   "demo",   "party", "music", "the",     "and",
        "screen", "scroller", "of",     "coder",  "issue", "copy",  "tracker", "pixel",
        "sound",  "graphics", "letter", "reader", "is",    "in",    "new",     "old"};
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> word(0, std::size(kWords) - 1);
    // Of the 41 equally likely values, 0 and 1 each select one kind of markup, so about one word
    // in 20 is marked.
    std::uniform_int_distribution<int> mark(0, 40);
    std::string text, line;
    while (text.size() < size) {
        std::string next = kWords[word(random)];
        const int m = mark(random);
        if (m == 0) next = "`ch" + next + "`cn";
        if (m == 1) next = "`u" + next + "`u";
        // The extra 1 is the space before the word. Markup characters count towards the 72 as
        // well, so a line with codes shows fewer visible columns.
        if (line.size() + next.size() + 1 > 72) {
            text += line + "\r\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + next;
    }
    // The loop leaves at least `size` characters, so this always shortens the text, and the line
    // end restores the exact size. The cut may fall inside a word or a markup code, and the
    // unfinished `line` is dropped. `size` must be at least 2, or the subtraction wraps.
    text.resize(size - 2);
    text += "\r\n";
    return fixtures::text(text);
}

BenchIssue build() {
    BenchIssue issue;
    issue.picture = paintedPicture(1);
    issue.palette = fixtures::palette();

    std::vector<Bytes> gifs;
    size_t gifBytes = 0;
    for (int32_t i = 0; i < kGifCount; ++i) {
        gifs.push_back(gifPicture(100 + i));
        gifBytes += gifs.back().size();
    }
    // This is a copy, taken before the GIFs are moved into the layout further down.
    issue.gif = gifs.front();

    // Articles fill what the pictures leave of the target size.
    const size_t fixed = 3 * size_t{kPictureBytes} + gifBytes + 16 * 1024;
    // The inner minimum keeps the unsigned subtraction from wrapping when the pictures alone
    // exceed the target; the count is then 0. As an example, GIFs of 2,000,000 bytes in total
    // would leave 5,450,624 bytes, which is 83 articles of 65,536 bytes, rounded down.
    const int32_t articles =
        static_cast<int32_t>((kTargetSize - std::min(kTargetSize, fixed)) / kArticleBytes);
    // The title picture follows the last article and its palette takes the next slot, hence the 2
    // below. With 83 articles the title picture is slot 89 and the first GIF slot 91. The appends
    // to layout.extra must keep this order, or the contents lines point at the wrong items.
    const int32_t titleSlot = kFirstArticleSlot + articles;
    const int32_t firstGifSlot = titleSlot + 2;

    // A cover picture first, then the articles under section headings, then
    // the picture gallery.
    std::vector<std::string> lines = {
        "", fixtures::contentsLine("  Cover picture", kPictureItemBase + firstGifSlot)};
    issue.firstItemLine = 1;
    for (int32_t a = 0; a < articles; ++a) {
        if (a % 8 == 0) lines.push_back("`chSection " + std::to_string(a / 8 + 1) + "`cn");
        if (a == articles / 2) issue.articleLine = static_cast<int32_t>(lines.size());
        lines.push_back(fixtures::contentsLine("  Article number " + std::to_string(a + 1),
                                               kFirstArticleSlot + a));
    }
    lines.push_back("`chGallery`cn");
    issue.pictureLine = static_cast<int32_t>(lines.size());
    for (int32_t g = 0; g < kGifCount; ++g) {
        lines.push_back(fixtures::contentsLine("  Picture " + std::to_string(g + 1),
                                               kPictureItemBase + firstGifSlot + g));
    }

    fixtures::Issue layout;
    layout.background = issue.picture;
    layout.backgroundPalette = issue.palette;
    layout.contents = fixtures::crlfLines(lines);
    for (int32_t a = 0; a < articles; ++a) {
        layout.extra.push_back(article(1000 + a, kArticleBytes));
    }
    layout.extra.push_back(paintedPicture(2));
    layout.extra.push_back(fixtures::palette(50, 40, 0, 60, 60, 60));
    for (Bytes& gif : gifs) layout.extra.push_back(std::move(gif));
    issue.bytes = layout.build();
    return issue;
}

// Member order matters: the folder exists before the issue is built, and the constructor body
// needs both. Holding them together keeps the file on disk for as long as the issue can be used.
struct IssueFile {
    fixtures::TempDir folder;
    BenchIssue issue = build();

    IssueFile() { issue.file = fixtures::write(folder / "zp07.exe", issue.bytes); }
};

}  // namespace

std::unique_ptr<ReaderSession> BenchIssue::open() const { return fixtures::openSession(bytes); }

const BenchIssue& benchIssue() {
    // The language runs this initialisation once, even if several threads arrive together.
    // Benchmarks should fetch the issue before their timed loop, or the first iteration pays for
    // the build.
    static const IssueFile file;
    return file.issue;
}
