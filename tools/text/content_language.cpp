/*
 * Guesses an issue's language by looking for a single telling letter, first in the laid-out
 * contents, then in each article's text, and stops at the first hit.
 */
#include "tools/text/content_language.h"

#include <cstdint>
#include <span>
#include <string_view>

#include "common/slot_map.h"
#include "magazine/article_text.h"
#include "magazine/magazine.h"

namespace {

// Letters such as ö and ü do not count, since German writes them too.
bool onlyHungarian(char32_t c) {
    return c == U'\u0151' || c == U'\u0171' || c == U'\u0150' || c == U'\u0170';
}

}  // namespace

std::string defaultLanguage(Magazine& magazine, const CodePageTable& codePage) {
    // A letter's byte can also be a markup code's argument, which draws no
    // glyph: the texts are read as the reader lays them out.
    if (magazine.contents) {
        const TextBlock& contents = *magazine.contents->textBlock;
        for (int32_t line = 0; line <= contents.countLines(); ++line) {
            const std::span<const uint8_t> bytes = contents.lineBytes(line);
            for (const TextRow& row : layoutLine(
                     {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, codePage)) {
                for (const TextCell& cell : row) {
                    if (cell.drawn && onlyHungarian(cell.c)) return "hu";
                }
            }
        }
    }
    ArticleTextWriter writer(codePage);
    std::string text;
    for (const int32_t item : contentsItems(magazine)) {
        if (slot_map::isPictureItem(item)) continue;
        // The writer appends, so without this each search would go over the earlier articles
        // again.
        text.clear();
        writer.append(text, magazine, item);
        // A byte search is enough: U+0151 is C5 91 in UTF-8, and no other character's bytes can
        // contain that pair.
        for (const std::string_view letter : {"\u0151", "\u0171", "\u0150", "\u0170"}) {
            if (text.find(letter) != std::string::npos) return "hu";
        }
    }
    return "en";
}
