#pragma once

#include <cstdint>

#include "app/reader_state.h"

// What the reader shows: one of the open issue's four screens, the shelf, or
// the key reference over either.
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

// The reader's frame: what it shows, and whether that must be drawn again
// before it is shown.
struct FrameState {
    VisibleMode mode = VisibleMode::Title;
    bool redraw = true;
};
