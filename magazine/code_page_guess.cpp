#include "magazine/code_page_guess.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/code_page_table.h"
#include "common/slot_map.h"
#include "magazine/slot_role.h"

namespace {

constexpr size_t kCandidates = CodePageTable::kNames.size();
constexpr size_t kGuessGlyphRows = 16;
// How far another code page must lead cp437 on the evidence to be chosen:
// without clear evidence the texts decode as they always have.
constexpr double kLeadOverCp437 = 2.0;

using GlyphRows = std::array<uint8_t, kGuessGlyphRows>;

// The marks above each letter of U+00C0 to U+017F over its base letter: '1'
// one mark (acute, grave, circumflex, ring, caron, ...), '2' two side by side
// (diaeresis, double acute), '0' marks elsewhere or beside a tall letter (not
// checked), '-' not drawn as its base letter plus marks (Æ, ß, Ø, Ł, ...).
constexpr char kMarksAbove[] =
    "111121-011121112"
    "-111112--11121--"
    "111121-011121112"
    "-111112--11121-2"
    "1111001111111110"
    "--11111100111111"
    "110010--11111100"
    "1---1100-1000000"
    "0--110011---1111"
    "22--110011111100"
    "110010--11111111"
    "220011112111111-";
static_assert(sizeof kMarksAbove == 0x17F - 0xC0 + 2);

// Box-drawing characters by the cell edges their lines reach.
constexpr uint8_t kUp = 1, kDown = 2, kLeft = 4, kRight = 8;
constexpr uint8_t kAll = kUp | kDown | kLeft | kRight;
constexpr std::pair<char32_t, uint8_t> kBoxEdges[] = {
    {0x2500, kLeft | kRight},
    {0x2502, kUp | kDown},
    {0x250C, kDown | kRight},
    {0x2510, kDown | kLeft},
    {0x2514, kUp | kRight},
    {0x2518, kUp | kLeft},
    {0x251C, kUp | kDown | kRight},
    {0x2524, kUp | kDown | kLeft},
    {0x252C, kDown | kLeft | kRight},
    {0x2534, kUp | kLeft | kRight},
    {0x253C, kAll},
    {0x2550, kLeft | kRight},
    {0x2551, kUp | kDown},
    {0x2552, kDown | kRight},
    {0x2553, kDown | kRight},
    {0x2554, kDown | kRight},
    {0x2555, kDown | kLeft},
    {0x2556, kDown | kLeft},
    {0x2557, kDown | kLeft},
    {0x2558, kUp | kRight},
    {0x2559, kUp | kRight},
    {0x255A, kUp | kRight},
    {0x255B, kUp | kLeft},
    {0x255C, kUp | kLeft},
    {0x255D, kUp | kLeft},
    {0x255E, kUp | kDown | kRight},
    {0x255F, kUp | kDown | kRight},
    {0x2560, kUp | kDown | kRight},
    {0x2561, kUp | kDown | kLeft},
    {0x2562, kUp | kDown | kLeft},
    {0x2563, kUp | kDown | kLeft},
    {0x2564, kDown | kLeft | kRight},
    {0x2565, kDown | kLeft | kRight},
    {0x2566, kDown | kLeft | kRight},
    {0x2567, kUp | kLeft | kRight},
    {0x2568, kUp | kLeft | kRight},
    {0x2569, kUp | kLeft | kRight},
    {0x256A, kAll},
    {0x256B, kAll},
    {0x256C, kAll},
    {0x2580, kUp | kLeft | kRight},
    {0x2584, kDown | kLeft | kRight},
    {0x2588, kAll},
    {0x258C, kUp | kDown | kLeft},
    {0x2590, kUp | kDown | kRight},
};

bool isAsciiLetter(uint8_t b) { return (b | 0x20) >= 'a' && (b | 0x20) <= 'z'; }

// A letter of a Latin script: what a word in these issues is made of.
bool isLatinLetter(char32_t c) {
    if (c < 0x80) return isAsciiLetter(static_cast<uint8_t>(c));
    return c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7;
}

// The set pixels of each row value. A table: without a CPU target that has a
// population count instruction, std::popcount is a library call, and this is
// the guess's innermost step.
constexpr std::array<uint8_t, 256> kInk = [] {
    std::array<uint8_t, 256> counts{};
    for (size_t v = 0; v < counts.size(); ++v) counts[v] = static_cast<uint8_t>(std::popcount(v));
    return counts;
}();

int ink(uint8_t row) { return kInk[row]; }

// The runs of ink in a row, left to right.
int inkRuns(uint8_t row) { return std::popcount(static_cast<uint8_t>(row & ~(row >> 1))); }

// Where a letter's base glyph sits best inside a glyph, and how well.
struct BaseFit {
    double quality = 0;  // F-measure of the base's ink against the glyph's, 0 to 1
    size_t top = 0;      // the glyph row the base's first row lands on
};

// Rows of a glyph from its first to its last row of ink, the rest zero. Fixed
// in size: the squeezed capitals below make a hundred of them per glyph.
struct Body {
    GlyphRows rows{};
    size_t height = 0;

    // The rows as two words, which compare without a byte-wise memcmp.
    std::pair<uint64_t, uint64_t> key() const {
        uint64_t low = 0, high = 0;
        std::memcpy(&low, rows.data(), sizeof low);
        std::memcpy(&high, rows.data() + sizeof low, sizeof high);
        return {low, high};
    }

    // The body without row `at`.
    Body without(size_t at) const {
        Body shorter = *this;
        std::copy(rows.begin() + static_cast<ptrdiff_t>(at + 1),
                  rows.begin() + static_cast<ptrdiff_t>(height),
                  shorter.rows.begin() + static_cast<ptrdiff_t>(at));
        shorter.rows[height - 1] = 0;
        --shorter.height;
        return shorter;
    }
};

// The base glyph's rows from its first to its last row of ink; an i or j
// without its dot, which its accented forms replace.
Body baseBody(const GlyphRows& base, char letter) {
    size_t first = 0, last = kGuessGlyphRows;
    while (first < kGuessGlyphRows && base[first] == 0) ++first;
    while (last > first && base[last - 1] == 0) --last;
    if (letter == 'i' || letter == 'j') {
        size_t gap = first;
        while (gap < last && base[gap] != 0) ++gap;
        while (gap < last && base[gap] == 0) ++gap;
        if (gap < last) first = gap;
    }
    Body body;
    std::copy(base.begin() + static_cast<ptrdiff_t>(first),
              base.begin() + static_cast<ptrdiff_t>(last), body.rows.begin());
    body.height = last - first;
    return body;
}

BaseFit placeBody(const Body& body, const GlyphRows& glyph, double handicap) {
    BaseFit best;
    const size_t height = body.height;
    int bodyInk = 0;
    for (size_t k = 0; k < height; ++k) bodyInk += ink(body.rows[k]);
    if (bodyInk == 0) return best;
    // The glyph's ink from each row down: all of it counts against a
    // placement starting at that row, wherever the body's ink falls.
    std::array<int, kGuessGlyphRows + 1> inkFrom{};
    for (size_t r = kGuessGlyphRows; r-- > 0;) inkFrom[r] = inkFrom[r + 1] + ink(glyph[r]);
    // The glyph padded with empty rows, so that every placement compares all
    // of the body's rows, its zero tail included, in a loop of fixed length.
    std::array<uint8_t, 2 * kGuessGlyphRows> padded{};
    std::copy(glyph.begin(), glyph.end(), padded.begin());
    for (size_t top = 0; top + height <= kGuessGlyphRows; ++top) {
        const int shown = inkFrom[top];
        for (int dx = -1; dx <= 1; ++dx) {
            int overlap = 0;
            for (size_t k = 0; k < kGuessGlyphRows; ++k) {
                const uint8_t row = body.rows[k];
                const auto shifted = static_cast<uint8_t>(dx < 0 ? row << 1 : row >> dx);
                overlap += ink(shifted & padded[top + k]);
            }
            if (overlap == 0) continue;
            const double recall = static_cast<double>(overlap) / bodyInk;
            const double precision = static_cast<double>(overlap) / shown;
            double quality = 2 * recall * precision / (recall + precision) * handicap;
            // Ink right above that joins the top row: the glyph is a taller
            // letter, not this one under a mark.
            if (top > 0 && (glyph[top - 1] & glyph[top]) != 0) quality *= 0.8;
            if (quality > best.quality) best = {quality, top};
        }
    }
    return best;
}

// The base letter's glyph fitted into the glyph as it is, and for a capital
// also squeezed by a row or two, as fonts draw capitals under an accent.
BaseFit fitBase(const GlyphRows& base, char letter, const GlyphRows& glyph) {
    const Body body = baseBody(base, letter);
    BaseFit best = placeBody(body, glyph, 1.0);
    if (letter < 'A' || letter > 'Z' || body.height < 7) return best;
    // Dropping either of two equal rows (a stem) squeezes to the same body,
    // whose fit is the same: each body is placed once.
    // The last row is never dropped and the rest are zero, so the rows alone
    // tell two bodies apart.
    std::vector<std::pair<uint64_t, uint64_t>> placed;
    placed.reserve(body.height * (body.height - 1) / 2);
    for (size_t i = 1; i + 1 < body.height; ++i) {
        for (size_t j = i; j + 1 < body.height; ++j) {
            // A squeezed fit scores at most its handicap: past that, none can win.
            if (best.quality >= (j == i ? 0.98 : 0.96)) continue;
            Body squeezed = body.without(j);
            if (j != i) squeezed = squeezed.without(i);
            const auto key = squeezed.key();
            if (std::find(placed.begin(), placed.end(), key) != placed.end()) continue;
            placed.push_back(key);
            const BaseFit fit = placeBody(squeezed, glyph, j == i ? 0.98 : 0.96);
            if (fit.quality > best.quality) best = fit;
        }
    }
    return best;
}

// The issue's font as far as it holds glyphs.
class IssueGlyphs {
  public:
    explicit IssueGlyphs(std::span<const uint8_t> font) : font_(font) {}

    // Whether a glyph's marks are told apart by their count: in a bold font
    // the two dots of a diaeresis or the strokes of a double acute run into
    // one, and only that some mark stands above the base letter can be judged.
    bool marksCounted() const { return marksCounted_; }
    void countMarks(bool counted) { marksCounted_ = counted; }

    // Nothing for a glyph the font does not hold whole, or one with no ink,
    // which tells nothing about what it stands for.
    std::optional<GlyphRows> inked(uint8_t byte) const {
        const size_t at = size_t{byte} * kGuessGlyphRows;
        if (at + kGuessGlyphRows > font_.size()) return std::nullopt;
        GlyphRows rows;
        std::copy_n(font_.begin() + static_cast<ptrdiff_t>(at), kGuessGlyphRows, rows.begin());
        if (std::all_of(rows.begin(), rows.end(), [](uint8_t r) { return r == 0; })) {
            return std::nullopt;
        }
        return rows;
    }

  private:
    std::span<const uint8_t> font_;
    bool marksCounted_ = true;
};

// How much the glyph looks like an accented letter: its base letter (the
// font's own ASCII glyph) sits in it, with the marks the letter carries above.
double letterLikeness(const IssueGlyphs& glyphs, const GlyphRows& glyph, char32_t c) {
    const char letter = unaccentedLetter(c);
    const char marks = letter ? kMarksAbove[c - 0xC0] : '-';
    if (marks == '-') return 0;
    const std::optional<GlyphRows> base = glyphs.inked(static_cast<uint8_t>(letter));
    if (!base) return 0;
    const BaseFit fit = fitBase(*base, letter, glyph);
    double likeness = std::clamp((fit.quality - 0.75) / 0.15, -1.0, 1.0);
    if (marks == '0' || likeness <= 0) return likeness;
    bool anyMark = false, allTwo = true;
    for (size_t r = 0; r < fit.top; ++r) {
        if (glyph[r] == 0) continue;
        anyMark = true;
        allTwo = allTwo && inkRuns(glyph[r]) >= 2;
    }
    if (!anyMark) return std::min(likeness, 0.0);
    if (!glyphs.marksCounted()) return likeness;
    return allTwo == (marks == '2') ? likeness : -likeness;
}

// How much the glyph looks like a box-drawing character: its lines reach the
// edges of the cell the character's lines reach, and no other.
double boxLikeness(const GlyphRows& glyph, uint8_t edges) {
    uint8_t reached = 0;
    if (glyph[0]) reached |= kUp;
    if (glyph[kGuessGlyphRows - 1]) reached |= kDown;
    for (const uint8_t row : glyph) {
        if (row & 0x80) reached |= kLeft;
        if (row & 0x01) reached |= kRight;
    }
    const int wrong = std::popcount(static_cast<unsigned>(reached ^ edges));
    return wrong == 0 ? 1.0 : wrong == 1 ? 0.0 : -1.0;
}

bool isBox(char32_t c) {
    return std::any_of(std::begin(kBoxEdges), std::end(kBoxEdges),
                       [c](const auto& box) { return box.first == c; });
}

// -1 (surely not) to 1 (surely): whether the glyph shows the character; 0
// when the character is one this cannot judge (symbols, Greek).
double glyphLikeness(const IssueGlyphs& glyphs, const GlyphRows& glyph, char32_t c) {
    if (c >= 0xC0 && c <= 0x17F) return letterLikeness(glyphs, glyph, c);
    for (const auto& [box, edges] : kBoxEdges) {
        if (box == c) return boxLikeness(glyph, edges);
    }
    return 0;
}

// How far the font draws its letters and its box lines the way the tests
// above expect, judged where every candidate names the same character (é, á,
// ö, ║, ┼, ...): 0 for a font that draws them some other way, whose glyphs
// then tell nothing, up to 1.
struct FontTrust {
    double letters = 0;
    double boxes = 0;
};

FontTrust trustFont(IssueGlyphs& glyphs, const CodePageTable& anyCandidate,
                    const std::array<bool, 128>& agreed) {
    std::vector<std::pair<GlyphRows, char32_t>> letters, boxes;
    for (int b = 0x80; b < 0x100; ++b) {
        const auto byte = static_cast<uint8_t>(b);
        const char32_t c = anyCandidate.toUnicode(byte);
        const std::optional<GlyphRows> glyph = agreed[b - 0x80] ? glyphs.inked(byte) : std::nullopt;
        if (!glyph) continue;
        if (c >= 0xC0 && c <= 0x17F && kMarksAbove[c - 0xC0] != '-') {
            letters.emplace_back(*glyph, c);
        } else if (isBox(c)) {
            boxes.emplace_back(*glyph, c);
        }
    }
    // The mean of the likenesses when it reaches one half, else 0; judging
    // stops once the glyphs left (each at most 1) could no longer lift it there.
    const auto trust = [&](const std::vector<std::pair<GlyphRows, char32_t>>& judged) {
        const double count = static_cast<double>(judged.size());
        double sum = 0, left = count;
        for (const auto& [glyph, c] : judged) {
            if (sum + left < 0.5 * count) return 0.0;
            sum += glyphLikeness(glyphs, glyph, c);
            --left;
        }
        const double mean = count > 0 ? sum / count : 0;
        return mean >= 0.5 ? mean : 0.0;
    };
    FontTrust judged{trust(letters), trust(boxes)};
    // A bold font's merged marks fail the count alone: its letters are
    // judged again by their marks' place, and the font judged so from then on.
    if (judged.letters == 0 && !letters.empty()) {
        glyphs.countMarks(false);
        judged.letters = trust(letters);
        if (judged.letters == 0) glyphs.countMarks(true);
    }
    return judged;
}

// Each glyph's likeness to each character, judged once per guess: the
// candidates' evidence and the search for redrawn glyphs ask the same.
class Likenesses {
  public:
    explicit Likenesses(const IssueGlyphs& glyphs) : glyphs_(glyphs) {}

    double operator()(uint8_t byte, const GlyphRows& glyph, char32_t c) {
        const auto [at, added] = known_.try_emplace((uint64_t{byte} << 32) | c, 0.0);
        if (added) at->second = glyphLikeness(glyphs_, glyph, c);
        return at->second;
    }

  private:
    const IssueGlyphs& glyphs_;
    std::unordered_map<uint64_t, double> known_;
};

// How clearly a glyph must show a letter, and not show the code page's own
// character, for its byte to read as that letter.
constexpr double kClearlyRedrawn = 0.5;

bool isJudgedLetter(char32_t c) { return c >= 0xC0 && c <= 0x17F && kMarksAbove[c - 0xC0] != '-'; }

// A letter whose marks above the glyph tests check: one with marks elsewhere
// (Ą, Ç) fits any glyph of its base letter, so it never clearly shows.
bool hasCheckedMarks(char32_t c) {
    return c >= 0xC0 && c <= 0x17F &&
           (kMarksAbove[c - 0xC0] == '1' || kMarksAbove[c - 0xC0] == '2');
}

// The upper bytes of the chosen page whose glyphs show, clearly, a letter one
// of the other candidates names at that byte, and clearly not the chosen
// page's character. Only a font whose letters can be judged tells this.
CodePageTable::Redrawn redrawnBytes(const IssueGlyphs& glyphs, Likenesses& likenessOf,
                                    const FontTrust& trust,
                                    const std::array<const CodePageTable*, kCandidates>& tables,
                                    size_t chosen) {
    CodePageTable::Redrawn redrawn;
    if (trust.letters == 0) return redrawn;
    const CodePageTable& page = *tables[chosen];
    for (int b = 0x80; b < 0x100; ++b) {
        const auto byte = static_cast<uint8_t>(b);
        const std::optional<GlyphRows> glyph = glyphs.inked(byte);
        if (!glyph) continue;
        const char32_t own = page.toUnicode(byte);
        std::optional<char32_t> best;
        double bestLikeness = kClearlyRedrawn;
        bool tie = false;
        for (const CodePageTable* other : tables) {
            const char32_t letter = other->toUnicode(byte);
            if (letter == own || !hasCheckedMarks(letter) || !page.canRedraw(byte, letter)) {
                continue;
            }
            if (best == letter) continue;
            const double likeness = likenessOf(byte, *glyph, letter);
            if (likeness > bestLikeness) {
                best = letter, bestLikeness = likeness, tie = false;
            } else if (best && likeness == bestLikeness) {
                tie = true;
            }
        }
        // Symbols and Greek cannot be judged: their glyphs never show clearly
        // that they are something else.
        if (!best || tie || (!isJudgedLetter(own) && !isBox(own))) continue;
        if (likenessOf(byte, *glyph, own) > -kClearlyRedrawn) continue;
        redrawn[byte] = *best;
    }
    return redrawn;
}

// Box drawing, blocks and mathematical signs, the Greek letters code page
// 437 holds for formulas among them: read amid the letters of a word, a byte
// is surely not one of these.
bool isSymbol(char32_t c) {
    switch (c) {
        case 0xAC:    // not sign
        case 0xB1:    // plus-minus
        case 0xB2:    // superscript two
        case 0xB3:    // superscript three
        case 0xB5:    // micro
        case 0xB9:    // superscript one
        case 0xBC:    // one quarter
        case 0xBD:    // one half
        case 0xBE:    // three quarters
        case 0xD7:    // multiplication
        case 0xF7:    // division
        case 0x207F:  // superscript n
        case 0x2310:  // reversed not sign
        case 0x2320:  // integral halves
        case 0x2321:
            return true;
        default:
            break;
    }
    return (c >= 0x2500 && c <= 0x259F) ||  // box drawing, blocks
           (c >= 0x2200 && c <= 0x22FF) ||  // mathematical operators
           (c >= 0x0391 && c <= 0x03C9);    // Greek
}

// Each upper byte counted where it stands between two letters: ASCII ones
// (inWords), and any every candidate reads as a letter (amidLetters).
struct TextCounts {
    std::array<double, 128> inWords{};
    std::array<double, 128> amidLetters{};
};

TextCounts countUpperBytes(const std::vector<std::span<const uint8_t>>& texts,
                           const std::array<const CodePageTable*, kCandidates>& tables) {
    std::array<uint8_t, 256> letterKind{};  // 1 in every candidate, 2 also ASCII
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<uint8_t>(b);
        const bool everywhere = std::all_of(tables.begin(), tables.end(), [&](const auto* t) {
            return isLatinLetter(t->toUnicode(byte));
        });
        letterKind[byte] = everywhere ? (b < 0x80 ? 2 : 1) : 0;
    }
    TextCounts counts;
    for (const std::span<const uint8_t> text : texts) {
        const size_t end = text.size() > 0 ? text.size() - 1 : 0;
        const auto count = [&](size_t from, size_t to) {
            for (size_t i = from; i < to; ++i) {
                if (text[i] < 0x80) continue;
                const uint8_t before = letterKind[text[i - 1]], after = letterKind[text[i + 1]];
                if (before == 0 || after == 0) continue;
                ++counts.amidLetters[text[i] - 0x80];
                if (before == 2 && after == 2) ++counts.inWords[text[i] - 0x80];
            }
        };
        // Most text is ASCII: a block of it is passed over once no byte in it
        // is an upper one (a loop the compiler turns into vector steps).
        constexpr size_t kBlock = 64;
        size_t i = 1;
        for (; i + kBlock <= end; i += kBlock) {
            uint8_t any = 0;
            for (size_t k = 0; k < kBlock; ++k) any |= text[i + k];
            if (any >= 0x80) count(i, i + kBlock);
        }
        count(i, end);
    }
    return counts;
}

}  // namespace

CodePageTable CodePageGuess::table() const {
    const CodePageTable* page = CodePageTable::known(name);
    return (page ? *page : *CodePageTable::known("cp437")).withRedrawn(redrawn);
}

CodePageGuess CodePageGuess::of(std::span<const uint8_t> font,
                                const std::vector<std::span<const uint8_t>>& texts) {
    std::array<const CodePageTable*, kCandidates> tables{};
    for (size_t c = 0; c < kCandidates; ++c)
        tables[c] = CodePageTable::known(CodePageTable::kNames[c]);
    std::array<double, kCandidates> evidence{};

    // The font: at every byte where the candidates differ, as far as the
    // bytes where they agree show that its glyphs can be judged.
    std::array<bool, 128> agreed{};
    for (int b = 0x80; b < 0x100; ++b) {
        const auto byte = static_cast<uint8_t>(b);
        agreed[b - 0x80] = std::all_of(tables.begin(), tables.end(), [&](const CodePageTable* t) {
            return t->toUnicode(byte) == tables[0]->toUnicode(byte);
        });
    }
    IssueGlyphs glyphs(font);
    const FontTrust trust = trustFont(glyphs, *tables[0], agreed);
    Likenesses likenessOf(glyphs);
    for (int b = 0x80; b < 0x100; ++b) {
        const auto byte = static_cast<uint8_t>(b);
        const std::optional<GlyphRows> glyph = agreed[b - 0x80] ? std::nullopt : glyphs.inked(byte);
        if (!glyph) continue;
        std::array<double, kCandidates> likeness{};
        for (size_t c = 0; c < kCandidates; ++c) {
            const char32_t shown = tables[c]->toUnicode(byte);
            // Candidates that name the same character here share its judgement.
            size_t same = 0;
            while (same < c && tables[same]->toUnicode(byte) != shown) ++same;
            const double weight = isBox(shown) ? trust.boxes : trust.letters;
            // An untrusted font's glyphs weigh nothing: no need to judge them.
            if (same < c) {
                likeness[c] = likeness[same];
            } else if (weight != 0) {
                likeness[c] = weight * likenessOf(byte, *glyph, shown);
            }
            evidence[c] += likeness[c];
        }
    }

    // The texts: an upper byte between two letters is a letter itself. (Only
    // between two: at a word's edge stand quotes, dashes and frames too.)
    const TextCounts counts = countUpperBytes(texts, tables);
    const std::array<double, 128>& inWords = counts.inWords;
    for (int b = 0x80; b < 0x100; ++b) {
        // A letter of the language comes again and again; a byte seen once or
        // twice may be a slip or noise. However often it comes, one byte
        // weighs no more than one glyph.
        const double weight = std::clamp((inWords[b - 0x80] - 2) / 4, 0.0, 1.0);
        if (weight == 0) continue;
        for (size_t c = 0; c < kCandidates; ++c) {
            const bool letter = isLatinLetter(tables[c]->toUnicode(static_cast<uint8_t>(b)));
            evidence[c] += letter ? weight : -weight;
        }
    }

    size_t best = 0;
    if (trust.letters == 0) {
        // The font tells nothing of the letters: the candidate that reads the
        // fewest symbols amid letters wins, the evidence deciding between
        // equals. Each such symbol counts against its candidate's odds too.
        // As above, a byte seen there once or twice may be noise.
        std::array<double, kCandidates> symbols{};
        for (int b = 0x80; b < 0x100; ++b) {
            const double seen = counts.amidLetters[b - 0x80];
            if (seen < 3) continue;
            for (size_t c = 0; c < kCandidates; ++c) {
                if (isSymbol(tables[c]->toUnicode(static_cast<uint8_t>(b)))) symbols[c] += seen;
            }
        }
        for (size_t c = 1; c < kCandidates; ++c) {
            if (symbols[c] < symbols[best] ||
                (symbols[c] == symbols[best] && evidence[c] > evidence[best])) {
                best = c;
            }
        }
        if (symbols[best] == symbols[0] && evidence[best] - evidence[0] < kLeadOverCp437) best = 0;
        for (size_t c = 0; c < kCandidates; ++c) evidence[c] -= symbols[c];
    } else {
        for (size_t c = 1; c < kCandidates; ++c) {
            if (evidence[c] > evidence[best]) best = c;
        }
        if (evidence[best] - evidence[0] < kLeadOverCp437) best = 0;
    }
    size_t second = best == 0 ? 1 : 0;
    for (size_t c = 0; c < kCandidates; ++c) {
        if (c != best && evidence[c] > evidence[second]) second = c;
    }
    // The evidence as odds, each unit of it a factor of e.
    const double top = *std::max_element(evidence.begin(), evidence.end());
    double sum = 0;
    for (const double e : evidence) sum += std::exp(e - top);
    CodePageGuess guess;
    guess.name = CodePageTable::kNames[best];
    guess.score = std::exp(evidence[best] - top) / sum;
    guess.runnerUp = CodePageTable::kNames[second];
    guess.redrawn = redrawnBytes(glyphs, likenessOf, trust, tables, best);
    return guess;
}

CodePageGuess CodePageGuess::of(const Archive& archive) {
    const std::vector<SlotRoleInfo> roles = assignSlotRoles(archive);
    std::vector<std::span<const uint8_t>> texts;
    for (size_t slot = 0; slot < roles.size(); ++slot) {
        const SlotRole role = roles[slot].role;
        if (role == SlotRole::Contents || role == SlotRole::Title || role == SlotRole::Article) {
            texts.push_back(archive.slot(static_cast<int32_t>(slot)));
        }
    }
    return of(archive.slot(slot_map::kFont), texts);
}
