#include "magazine/article_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "common/slot_map.h"
#include "magazine/contents_list.h"
#include "magazine/page_layout.h"
#include "magazine/text_layout.h"

namespace {

// What the screens draw from: a line of at most this many bytes (the rest of
// a 200-byte buffer), of which a title or contents line shows the part before
// the item column.
constexpr size_t kVisibleBytes = ContentsList::kItemColumn;
constexpr size_t kReaderLineBytes = 199;

void placeGlyph(TextRow& row, const text_layout::PlacedGlyph& g, const CodePageTable& codePage) {
    const int64_t column = g.x / text_layout::kGlyphWidth;
    if (column < 0) return;
    if (static_cast<size_t>(column) >= row.size()) row.resize(static_cast<size_t>(column) + 1);
    const char32_t c = g.glyph == 0 ? U' ' : codePage.toUnicode(g.glyph);
    row[static_cast<size_t>(column)] = TextCell{c, g.highlight, g.underline, true};
}

}  // namespace

std::vector<TextRow> layoutLine(std::string_view bytes, const CodePageTable& codePage) {
    // The screens read lines as C strings whose NULs are spaces.
    std::string text(bytes);
    for (char& c : text) {
        if (c == 0) c = ' ';
    }
    std::vector<TextRow> rows(1);
    bool cut = false;  // the row began at a lone LF
    text_layout::layoutText(
        text.c_str(), 0, 0,
        [&](const text_layout::PlacedGlyph& g) {
            if (cut && g.x / text_layout::kGlyphWidth >= kLfRowColumns) return;
            placeGlyph(rows.back(), g, codePage);
        },
        [&](uint8_t b) {
            rows.emplace_back();
            cut = b == text_layout::kLf;
        });
    return rows;
}

ArticleText articleText(Magazine& magazine, int32_t item, const CodePageTable& codePage) {
    ArticleText article;
    article.item = item;
    const Archive& archive = *magazine.archive;
    const TextBlock block(archive.slotData(static_cast<int32_t>(slot_map::itemSlot(item))),
                          archive.slotLength(static_cast<int32_t>(slot_map::itemSlot(item))));
    const int32_t perPage = magazine.linesPerColumn;
    const int32_t lines = block.countLines();
    article.lastPage = page_layout::lastArticlePage(lines, perPage);
    for (int32_t n = 0; n <= lines; ++n) {
        const std::span<const uint8_t> bytes = block.lineBytes(n);
        for (TextRow& row :
             layoutLine({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, codePage)) {
            article.lines.push_back(
                ArticleLine{std::move(row), page_layout::articlePageOfLine(n, perPage), n});
        }
    }

    article.title = itemTitle(magazine, item, codePage);
    return article;
}

std::string itemTitle(Magazine& magazine, int32_t item, const CodePageTable& codePage) {
    const int32_t titleLine = magazine.contents->titleLine(item);
    std::string title = toUtf8(contentsRow(magazine, titleLine, codePage));
    title.erase(title.find_last_not_of(' ') + 1);
    title.erase(0, std::min(title.find_first_not_of(' '), title.size()));
    return title;
}

TextRow contentsRow(Magazine& magazine, int32_t line, const CodePageTable& codePage) {
    const std::span<const uint8_t> bytes = magazine.contents->textBlock->lineBytes(line);
    const size_t shown = std::min({bytes.size(), kReaderLineBytes, kVisibleBytes});
    TextRow joined;
    // A break inside the visible part: the rows follow one another on one line.
    for (const TextRow& row :
         layoutLine({reinterpret_cast<const char*>(bytes.data()), shown}, codePage)) {
        joined.insert(joined.end(), row.begin(), row.end());
    }
    return joined;
}

std::string toUtf8(const TextRow& row) {
    std::string out;
    out.reserve(row.size());
    for (const TextCell& cell : row) appendUtf8(out, cell.c);
    return out;
}

std::string plainText(const ArticleText& article) {
    std::string out;
    for (const ArticleLine& line : article.lines) {
        for (const TextCell& cell : line.cells) appendUtf8(out, cell.c);
        out += '\n';
    }
    return out;
}

ArticleTextWriter::ArticleTextWriter(const CodePageTable& codePage) {
    for (int b = 0; b < 256; ++b) {
        appendUtf8(utf8_[static_cast<size_t>(b)],
                   b == 0 ? U' ' : codePage.toUnicode(static_cast<uint8_t>(b)));
    }
}

void ArticleTextWriter::append(std::string& out, Magazine& magazine, int32_t item) {
    const Archive& archive = *magazine.archive;
    const auto slot = static_cast<int32_t>(slot_map::itemSlot(item));
    const TextBlock block(archive.slotData(slot), archive.slotLength(slot));
    const int32_t lines = block.countLines();
    for (int32_t n = 0; n <= lines; ++n) {
        const std::span<const uint8_t> bytes = block.lineBytes(n);
        // Most lines are printable ASCII: every byte but the codes' is then its
        // own glyph in the next column. (No early exit: the compiler makes this
        // loop a vector one.)
        unsigned control = 0;
        unsigned code = 0;
        for (const uint8_t b : bytes) {
            control |= static_cast<unsigned>(b < 0x20) | static_cast<unsigned>(b >= 0x7F);
            code |= static_cast<unsigned>(b == text_layout::kCode);
        }
        if (!control && !code) {
            out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            out += '\n';
            continue;
        }
        // A NUL-terminated copy, as the screens read a line; its NULs are spaces.
        line_.resize(bytes.size() + 1);
        char* const copy = line_.data();
        std::memcpy(copy, bytes.data(), bytes.size());
        copy[bytes.size()] = 0;
        // Never more glyphs than bytes: room for each as one byte, all that the
        // printable path below writes; the other path makes more as it goes
        // (room made ahead for four UTF-8 bytes a glyph took eight times a
        // line of megabytes). The room is char8_t, which unlike char aliases
        // nothing else: the stores then leave the pen and the cursor in registers.
        if (room_.size() < bytes.size() + 4) room_.resize(2 * bytes.size() + 4);
        char8_t* data = room_.data();
        size_t end = 0;
        if (!control) {
            // Printable ASCII and codes: no TAB or break moves the pen, so each
            // glyph lands in the column after the one before, and is printable
            // too (a code's argument is one of the line's bytes). A code cut off
            // by the line's end draws glyph 0, a space.
            text_layout::layoutText(
                copy, 0, 0,
                [&](const text_layout::PlacedGlyph& g) { data[end++] = g.glyph ? g.glyph : u8' '; },
                [](uint8_t) {});
            out.append(reinterpret_cast<const char*>(data), end);
            out += '\n';
            continue;
        }
        for (size_t i = 0; i < bytes.size(); ++i) {
            copy[i] = copy[i] == 0 ? ' ' : copy[i];  // no branch: a vector loop
        }
        // Within a row the pen only moves right: pad up to each glyph's column.
        // A TAB or a lone LF can push a glyph far right, past the room made above;
        // a row that a lone LF starts is cut as layoutLine cuts it.
        size_t capacity = room_.size();
        size_t rowStart = 0;  // less the extra bytes of the row's multi-byte glyphs
        bool cut = false;
        const auto reserve = [&](size_t bytes) {
            if (end + bytes <= capacity) return;
            room_.resize(2 * (end + bytes));
            data = room_.data();
            capacity = room_.size();
        };
        text_layout::layoutText(
            copy, 0, 0,
            [&](const text_layout::PlacedGlyph& g) {
                const int64_t column = g.x / text_layout::kGlyphWidth;
                if (cut && column >= kLfRowColumns) return;
                const size_t at = rowStart + static_cast<size_t>(column);
                if (at > end) {
                    reserve(at - end + 4);
                    std::memset(data + end, ' ', at - end);
                    end = at;
                } else {
                    reserve(4);
                }
                if (g.glyph >= 0x20 && g.glyph < 0x7F) {
                    data[end++] = g.glyph;
                } else {
                    const std::string& utf8 = utf8_[g.glyph];
                    std::memcpy(data + end, utf8.data(), utf8.size());
                    end += utf8.size();
                    rowStart += utf8.size() - 1;
                }
            },
            [&](uint8_t b) {
                reserve(1);
                data[end++] = u8'\n';
                rowStart = end;
                cut = b == text_layout::kLf;
            });
        out.append(reinterpret_cast<const char*>(data), end);
        out += '\n';
    }
}

std::vector<int32_t> contentsItems(Magazine& magazine) {
    std::vector<int32_t> items;
    std::set<int32_t> seen;
    ContentsList& contents = *magazine.contents;
    // The lines the contents screen can show and select.
    for (int32_t line = 0; line < contents.lineCount; ++line) {
        const int32_t item = contents.itemNumber(line);
        if (item != 0 && seen.insert(item).second) items.push_back(item);
    }
    return items;
}

std::string itemFileStem(int32_t item) {
    char stem[32];
    std::snprintf(stem, sizeof stem, "%03d-%s", item,
                  slot_map::isPictureItem(item) ? "picture" : "article");
    return stem;
}
