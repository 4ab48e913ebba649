/*
 * Builds the text to copy from the current screen, together with a notice for success and one for
 * failure, by switching on `navigation.state`. Both notices are made up front because the copying
 * itself happens outside; nothing in the magazine's text is cut to the page shown.
 */
#include "app/screen_text.h"

#include <cstring>

#include "app/navigation.h"
#include "common/message_catalogue.h"
#include "common/message_format.h"
#include "magazine/article_text.h"
#include "magazine/magazine.h"

ScreenText ScreenText::of(Magazine& magazine, const Navigation& navigation,
                          const CodePageTable& codePage) {
    const int32_t item = navigation.currentItem;
    switch (navigation.state) {
        case ReaderState::Article:
            return {plainText(articleText(magazine, item, codePage)),
                    formatMessage(_("Copied article {0}"), item),
                    formatMessage(_("Could not copy article {0}"), item)};
        case ReaderState::Contents: {
            std::string text;
            // Walks the lines of all contents pages, not just the two columns on screen.
            for (int32_t line = 0; line < magazine.contents->lineCount; ++line) {
                // Blanks pad every line to the item number's column: not text.
                std::string row = toUtf8(contentsRow(magazine, line, codePage));
                // A row of blanks only gives npos, and npos + 1 is 0, so it becomes an empty line.
                row.erase(row.find_last_not_of(' ') + 1);
                text += row + '\n';
            }
            return {text, _("Copied the contents"), _("Could not copy the contents")};
        }
        case ReaderState::Picture:
            return {itemTitle(magazine, item, codePage),
                    formatMessage(_("Copied the title of picture {0}"), item),
                    formatMessage(_("Could not copy the title of picture {0}"), item)};
        case ReaderState::Title:
            break;
    }
    // The length is bounded because a title that fills its field has no terminating zero.
    const std::string_view title(magazine.title, strnlen(magazine.title, Magazine::kTitleBytes));
    return {codePage.toUtf8KeepingControls(title), _("Copied the title"),
            _("Could not copy the title")};
}
