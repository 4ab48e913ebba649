#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/frame_state.h"
#include "app/navigation.h"
#include "magazine/archive.h"
#include "magazine/magazine.h"
#include "screens/screen.h"

// One open issue as the reader runs it: the issue, the screen it is drawn on
// and its frame (what it shows, whether it must be drawn again), and where the
// reader stands in it, built in that order. readerPass runs on this; the
// Reader, zptool render, the fuzzers and the benchmarks hold one.
// Large (the navigation holds a picture): keep it on the heap.
struct ReaderSession {
    explicit ReaderSession(const std::string& fileName);
    explicit ReaderSession(std::unique_ptr<Archive> archive);
    // Draws into `framebuffer` (see Screen): one block kept across many issues.
    ReaderSession(std::unique_ptr<Archive> archive, std::unique_ptr<uint32_t[]> framebuffer);
    ~ReaderSession();

    ReaderSession(const ReaderSession&) = delete;
    ReaderSession& operator=(const ReaderSession&) = delete;

    Magazine magazine;
    Screen screen;
    FrameState frame;
    Navigation navigation;
};
