#pragma once

#include <cstdint>

// How the reader pages the contents and an article: shared by the screens, the
// navigation and the exports (ContentsList::titleLine says which line titles it).
namespace page_layout {

// An article page shows `perPage` stored lines from this one on, up to and
// including line countLines() (the text after the last CR LF).
inline constexpr int64_t firstArticleLine(int32_t page, int32_t perPage) {
    return static_cast<int64_t>(page) * perPage;
}
// The last page the reader turns to, which its page counter shows as the total.
inline constexpr int32_t lastArticlePage(int32_t lineCount, int32_t perPage) {
    return perPage > 0 ? lineCount / perPage : 0;
}
// The page that shows stored line `line`.
inline constexpr int32_t articlePageOfLine(int32_t line, int32_t perPage) {
    return perPage > 0 ? line / perPage : 0;
}

// A contents page has two columns of `perColumn` lines, the left one first;
// only lines below countLines() show.
inline constexpr int64_t firstContentsLine(int32_t page, int32_t column, int32_t perColumn) {
    return (2 * static_cast<int64_t>(page) + column) * perColumn;
}
inline constexpr int32_t lastContentsPage(int32_t lineCount, int32_t perColumn) {
    return perColumn > 0 ? lineCount / perColumn / 2 : 0;
}

}  // namespace page_layout
