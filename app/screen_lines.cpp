#include "app/screen_lines.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "app/navigation.h"
#include "magazine/article_text.h"
#include "magazine/magazine.h"
#include "magazine/page_layout.h"
#include "screens/contents_columns.h"
#include "screens/screen_layout.h"

namespace {

// A row as text: the blanks that pad a row to its width are no words.
std::string trimmedRow(const TextRow& row) {
    std::string text = toUtf8(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace

ScreenLines ScreenLines::of(Magazine& magazine, const Navigation& navigation,
                            const CodePageTable& codePage) {
    using namespace screen_layout;
    ScreenLines screen;
    screen.state = navigation.state;
    screen.titleX = magazine.textLeft;
    screen.titleY = kTopLine;
    const int32_t perPage = magazine.linesPerColumn;
    const std::string_view issueTitle(magazine.title,
                                      strnlen(magazine.title, Magazine::kTitleBytes));
    switch (navigation.state) {
        case ReaderState::Title:
            screen.title = trimmedRow(layoutLine(issueTitle, codePage).front());
            break;
        case ReaderState::Contents: {
            screen.title = trimmedRow(layoutLine(issueTitle, codePage).front());
            const int32_t lineCount = magazine.contents->textBlock->countLines();
            screen.page = navigation.contentsPage + 1;
            screen.pages = page_layout::lastContentsPage(lineCount, perPage) + 1;
            for (int32_t column = 0; column < 2; ++column) {
                const int64_t first =
                    page_layout::firstContentsLine(navigation.contentsPage, column, perPage);
                for (int32_t k = 0; k < perPage && first + k < lineCount; ++k) {
                    const auto n = static_cast<int32_t>(first + k);
                    screen.lines.push_back({.x = magazine.textLeft + column * kContentsColumnWidth,
                                            .y = magazine.textTop + kRowHeight * k,
                                            .text = trimmedRow(contentsRow(magazine, n, codePage)),
                                            .item = magazine.contents->itemNumber(n),
                                            .current = n == navigation.selectedLine});
                }
            }
            break;
        }
        case ReaderState::Article: {
            ArticleText article = articleText(magazine, navigation.currentItem, codePage);
            screen.title = std::move(article.title);
            screen.page = navigation.articlePage + 1;
            screen.pages = article.lastPage + 1;
            const int64_t first = page_layout::firstArticleLine(navigation.articlePage, perPage);
            for (ArticleLine& line : article.lines) {
                if (line.page != navigation.articlePage) continue;
                // A lone CR or LF inside a stored line starts another row of it
                // on the same screen line: they follow one another there.
                const int32_t y =
                    magazine.textTop + kRowHeight * static_cast<int32_t>(line.storedLine - first);
                screen.lines.push_back(
                    {.x = magazine.textLeft, .y = y, .text = trimmedRow(line.cells)});
            }
            break;
        }
        case ReaderState::Picture:
            screen.title = itemTitle(magazine, navigation.currentItem, codePage);
            break;
    }
    return screen;
}
