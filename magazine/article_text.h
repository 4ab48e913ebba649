#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/code_page_table.h"
#include "magazine/magazine.h"

// An issue's articles as text: each stored line laid out by the font code's own
// reading of the markup (text_layout.h), one cell per 8-pixel column from the
// left edge, decoded through the code page's glyph table. What `export text`,
// `cat`, `grep` and `export html` show, so that none of them drifts from the
// screens or from one another.

struct TextCell {
    char32_t c = U' ';
    bool highlight = false;
    bool underline = false;
    bool drawn = false;  // false for the room a TAB skips
};
using TextRow = std::vector<TextCell>;

// Where a row that a lone LF starts is cut. The pen keeps its column across an
// LF, so each such row would otherwise begin further right than the last, and
// their padding would grow with the square of their number (a million "a" LF
// made terabytes of spaces). 199: as wide as a line of plain glyphs can be, the
// reader cutting its lines at 199 bytes. A line's first row and a row after a
// CR start at the left edge and are whole: their own bytes make their width.
inline constexpr int64_t kLfRowColumns = 199;

// The rows of one line of code page bytes drawn from the left edge: a lone CR
// or LF inside the line starts a new row (the reader moves its pen back or
// down there), and the columns stay where the pen puts them, up to the cut of
// an LF's row (kLfRowColumns). NUL is a space.
std::vector<TextRow> layoutLine(std::string_view bytes, const CodePageTable& codePage);

struct ArticleLine {
    TextRow cells;
    int32_t page = 0;        // the reader's page that shows it, from 0
    int32_t storedLine = 0;  // the stored line it comes from, from 0
};

struct ArticleText {
    int32_t item = 0;
    std::string title;  // itemTitle()
    int32_t lastPage = 0;
    std::vector<ArticleLine> lines;
};

// The article of `item` as the reader pages it: every stored line it shows,
// with its page. A slot without CR and LF reads as one empty line, as the
// reader shows it.
ArticleText articleText(Magazine& magazine, int32_t item, const CodePageTable& codePage);

// The article screen's top line for the item: the first 40 columns of the last
// contents line that carries it (else line 0), in UTF-8, blanks around it cut.
// Pictures are titled the same way in the exports.
std::string itemTitle(Magazine& magazine, int32_t item, const CodePageTable& codePage);

// A contents line as the contents screen shows it: its first 40 bytes.
TextRow contentsRow(Magazine& magazine, int32_t line, const CodePageTable& codePage);

std::string toUtf8(const TextRow& row);
// The lines, each ended by LF.
std::string plainText(const ArticleText& article);

// The text of plainText(articleText(...)) made straight from the bytes, without
// cells: for grep, which reads every article of many issues. The glyphs' UTF-8
// forms are worked out once per code page.
class ArticleTextWriter {
  public:
    explicit ArticleTextWriter(const CodePageTable& codePage);
    void append(std::string& out, Magazine& magazine, int32_t item);

  private:
    std::array<std::string, 256> utf8_;
    std::vector<char> line_;
    std::vector<char8_t> room_;
};

// Items in the order the contents first names them, each once.
std::vector<int32_t> contentsItems(Magazine& magazine);

// "008-article", "511-picture": the stem of an item's files in an export.
std::string itemFileStem(int32_t item);
