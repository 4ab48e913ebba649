#pragma once

#include <cstdint>

#include "app/reader_state.h"

// The reader's frame. What it shows: one of the open issue's four screens,
// the shelf, or the key reference over either.
enum class VisibleMode : uint8_t { Title, Contents, Article, Picture, Shelf, Help };

// The screen for the navigation's state.
constexpr VisibleMode visibleMode(ReaderState state) {
    switch (state) {
        case ReaderState::Title:
            return VisibleMode::Title;
        case ReaderState::Contents:
            return VisibleMode::Contents;
        case ReaderState::Article:
            return VisibleMode::Article;
        case ReaderState::Picture:
            return VisibleMode::Picture;
    }
    return VisibleMode::Title;
}

// A frame: what it shows, and the one mark that it must be drawn again
// before it is shown. Each framebuffer has one beside it (the open issue's in
// its ReaderSession, the shelf's in its ShelfRun); the Reader reads the one
// shown.
struct FrameState {
    VisibleMode mode = VisibleMode::Title;
    bool redraw = true;
};

struct ReaderSession;

// Draws the screen for the navigation's state into the session's
// framebuffer when its frame must be drawn again, then clears the mark: the
// title picture, the contents page with the selection bar, the article page,
// or the decoded picture (screens/screen.h draws each).
void drawScreen(ReaderSession& session);
