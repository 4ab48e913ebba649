/*
 * Draws the screen that matches the navigation's state, but only when the frame is marked, so a
 * pass in which nothing changed costs no drawing. Code that changes the navigation has to set the
 * mark again, as readerPass does on navigate's answer.
 */
#include "app/frame_state.h"

#include "app/navigation.h"
#include "app/reader_session.h"
#include "magazine/magazine.h"
#include "screens/screen.h"

void drawScreen(ReaderSession& session) {
    if (!session.frame.redraw) return;
    Navigation& navigation = session.navigation;
    Magazine& magazine = session.magazine;
    Screen& screen = session.screen;
    switch (navigation.state) {
        case ReaderState::Title:
            screen.drawTitleScreen(magazine);
            break;
        case ReaderState::Contents:
            screen.drawContentsScreen(magazine, navigation.contentsPage, navigation.selectedLine);
            break;
        case ReaderState::Article:
            // The article is only lent for the drawing; the navigation keeps ownership.
            screen.drawArticleScreen(magazine, navigation.article.get(), navigation.currentItem,
                                     navigation.articlePage);
            break;
        case ReaderState::Picture:
            screen.drawPictureScreen(navigation.picture, navigation.palette);
            break;
    }
    session.frame.redraw = false;
}
