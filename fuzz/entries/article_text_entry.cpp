#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/entries/fnv1a.h"
#include "fuzz/entries/fuzz_entries.h"
#include "magazine/article_text.h"
#include "magazine/issue_writer.h"
#include "magazine/magazine.h"
#include "magazine/text_layout.h"

namespace fuzz_entries {

Outcome runArticleText(std::span<const uint8_t> input, Want want) {
    // Contents naming item 6, and the input as its slot. No pictures or font:
    // the text layout never looks at them.
    std::string contents = "Article";
    contents.resize(40, ' ');
    contents += "6\r\n";
    const std::vector<std::vector<uint8_t>> slots = {
        {}, {}, {}, {}, {contents.begin(), contents.end()}, {}, {input.begin(), input.end()}};
    static const std::vector<uint8_t> kProgram = {'M', 'Z'};
    const std::vector<uint8_t> image = writeIssue(kProgram, slots);
    Magazine magazine(std::make_unique<Archive>(std::make_unique<Ripper>(image)));

    static const CodePageTable codePage = *CodePageTable::named("cp437");
    const ArticleText article = articleText(magazine, 6, codePage);
    // Each byte moves the pen at most one TAB stop (8 columns) on, and a row
    // that a lone LF starts, going on from the pen's column, is cut at
    // kLfRowColumns: the cells are bounded by the bytes, however they are laid.
    const auto lfs = static_cast<size_t>(std::count(input.begin(), input.end(), text_layout::kLf));
    const size_t budget = 8 * input.size() + static_cast<size_t>(kLfRowColumns) * lfs + 1;
    size_t cells = 0;
    for (const ArticleLine& line : article.lines) cells += line.cells.size();
    if (cells > budget) return {.passed = false, .line = "too-many-cells"};

    static ArticleTextWriter writer(codePage);
    std::string grepped;
    writer.append(grepped, magazine, 6);
    const bool agree = grepped == plainText(article);
    if (want == Want::Checks) return {.passed = agree, .line = {}};

    Fnv1a layout;
    for (const ArticleLine& line : article.lines) {
        layout.add(static_cast<uint64_t>(line.page));
        layout.add(static_cast<uint64_t>(line.storedLine));
        layout.add(static_cast<uint64_t>(line.cells.size()));
        for (const TextCell& cell : line.cells) {
            layout.add(static_cast<uint64_t>(cell.c));
            layout.add(uint64_t{cell.highlight} | uint64_t{cell.underline} << 1 |
                       uint64_t{cell.drawn} << 2);
        }
    }
    Fnv1a text;
    text.add(grepped);
    return {.passed = agree,
            .line = std::string(agree ? "agree" : "differ") +
                    " lines=" + std::to_string(article.lines.size()) + " cells=" + layout.hex() +
                    " text=" + text.hex()};
}

}  // namespace fuzz_entries
