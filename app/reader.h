#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "common/host.h"
#include "common/keys.h"

class Magazine;

// The reader's lifecycle, driven through a Host: start-up, one frame at a time,
// shut-down. A front end with a blocking loop calls run(); one driven from
// outside (an animation callback) calls start(), then frame() while running(),
// then stop().
class Reader {
  public:
    // `keys` and `quit` are the key table and quit flag the host fills and the
    // navigation reads; the desktop reader uses g_keyDown and g_quit.
    explicit Reader(Host& host, KeyTable keys = g_keyDown, int32_t& quit = g_quit);
    ~Reader();

    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // In order: the keyword check (a match shows its box and ends the run), the
    // issue search (none: an error box ends it), the Magazine, the display, the
    // caption and the music. The exit code when the run has already ended,
    // nothing when the reader is running.
    std::optional<int> start(std::string_view arguments);
    // False once the quit flag is set (or before a successful start).
    bool running() const;
    // One pass: pump one event, draw when dirty and navigate, then present:
    // the framebuffer converted into the host's frame.
    void frame();
    // Shut-down in order: the music, the display, the Magazine. The exit code.
    int stop();

    // start, frame while running, stop.
    int run(std::string_view arguments);

    // The open issue, null before start and after stop.
    Magazine* magazine() const { return magazine_.get(); }

  private:
    Host& host_;
    KeyTable keys_;
    int32_t& quit_;
    std::unique_ptr<Magazine> magazine_;
    uint32_t music_ = 0;
};
