#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/frame_state.h"
#include "common/code_page_table.h"
#include "common/host.h"
#include "common/input_event.h"
#include "common/keys.h"

class Archive;
class Screen;
struct ReaderSession;
class ShelfRun;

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

    // In order: the keyword check on `arguments` (a match shows its box and
    // ends the run), the issue (none: an error box ends it), the session (the
    // Magazine, its Screen and Navigation) and its code page, the display, the caption and the
    // music. The issue is found by the search in the current folder, unless `path` names an
    // existing file (then that file is the issue, if it is one) or folder (then the search runs
    // there); the module is searched beside the issue. A file that is no issue may be an archive:
    // its first issue in shelf order opens, and a path may run through an archive to a member (as
    // the host reads it). The exit code when the run has already ended, nothing when the reader
    // is running.
    std::optional<int> start(std::string_view arguments, const std::string& path = {});
    // False once the quit flag is set (or before a successful start).
    bool running() const;
    // One pass: pump one input and act on it (F1 help, F12 screenshot, Ctrl+C
    // copy, M mute, the pointer's clicks, the extra page keys, the rest into
    // the key table); draw
    // when dirty and navigate; present the framebuffer (or the help over a copy
    // of it) converted into the host's frame, only when it changed or the host
    // must repaint; then, when nothing is left to draw, let the host wait for
    // the next event.
    void frame();
    // Shut-down in order: the music, the display, the session. The exit code.
    int stop();

    // start, frame while running, stop.
    int run(std::string_view arguments, const std::string& path = {});

    // Starts on a shelf of the issues that `paths` name (files, or folders
    // searched for zp*.exe; none: the current folder), without music: Enter
    // opens the chosen issue as start() would, Escape on its contents comes
    // back, Escape on the shelf ends the run. Positions are kept through the
    // host's state files. None found: the error box, and the exit code.
    std::optional<int> startShelf(std::span<const std::string> paths);
    // startShelf, frame while running, stop.
    int runShelf(std::span<const std::string> paths);

    // What is shown.
    VisibleMode mode() const;
    // Whether the key reference is shown over the screen.
    bool helpShown() const { return mode() == VisibleMode::Help; }

    // The open issue, null before start and after stop (and on the shelf).
    ReaderSession* session() const { return session_.get(); }
    // The open issue's code page, null while no issue is open.
    const CodePageTable* codePage() const { return codePage_ ? &*codePage_ : nullptr; }
    // The shelf, null when the run did not start on one.
    ShelfRun* shelf() const { return shelf_.get(); }

  private:
    Host& host_;
    KeyTable keys_;
    int32_t& quit_;
    std::unique_ptr<ReaderSession> session_;
    // The code page the open issue is written in, judged once as it opens:
    // what its title and copied texts are decoded with for the host.
    std::optional<CodePageTable> codePage_;
    std::unique_ptr<ShelfRun> shelf_;
    uint32_t music_ = 0;
    bool muted_ = false;
    // The frame under the key reference: a copy, so the framebuffer stays the screen's.
    std::vector<uint32_t> helpFrame_;

    // Opens the issue `path` names (issue_discovery.h for an archive), or
    // the first in `folder`; the exit code when none opens.
    std::optional<int> openIssue(const std::string& path, std::string& folder);
    // The file name of the issue opened, which chooses its module.
    std::string openedName_;
    // Acts on one input: the reader's own actions (mute, screenshot, copy,
    // help) by their action, a click and the desktop's extra keys by what they
    // stand for on the screen shown, and every key into the key table for the
    // pass, through setKey. True when what is shown changed.
    bool handleInput(const InputEvent& input);
    // The one place where an input's key reaches the key table.
    void setKey(int32_t key, bool down);
    // The frame shown: the open issue's, or the shelf's.
    FrameState& frameState();
    // The issue's screen, or the shelf, as the navigation or the shelf stands.
    VisibleMode screenMode() const;
    // The framebuffer of what is shown under the key reference.
    const Screen& screen() const;
    // Draws what is shown when it must be drawn again.
    void drawShown();
    void showHelp();
    void present();
    // One pass on the shelf, and the steps between it and an issue.
    void shelfFrame();
    void openFromShelf();
    void backToShelf();
    // Judges the open issue's code page and shows its title, decoded with it, as the caption.
    void showIssueCaption();
};
