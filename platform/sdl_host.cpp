/*
 * Ties SDL's window, input and music, the file search and the state folder into the one interface
 * the reader runs on. Input is polled one event at a time and turned into an action, and some
 * events also mark the picture as needing a redraw, which the reader then asks about. A notice
 * borrows the window title for a while; polling and waiting put the real title back. The repaint
 * and notice fields have no lock, so these calls belong on one thread.
 */
#define SDL_MAIN_HANDLED
#include "platform/sdl_host.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "common/actions.h"
#include "common/file_writer.h"
#include "common/keys.h"
#include "common/message_catalogue.h"
#include "common/message_format.h"
#include "common/regular_file.h"
#include "music/module_player.h"
#include "platform/desktop_diagnostics.h"
#include "platform/message_box.h"
#include "platform/state_folder.h"
#include "platform/window.h"

namespace {

constexpr uint64_t kNoticeMilliseconds = 2000;
constexpr int32_t kMusicRate = 44100;
// One module plays at a time; its handle only has to be other than 0.
constexpr uint32_t kMusicHandle = 1;
constexpr uint64_t kIdleWaitMilliseconds = 500;

// SDL's reasons are written for programmers; say the common one plainly.
std::string windowFailureReason() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* display = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) return "no display (is DISPLAY set?)";
    // No current driver means that SDL's video did not start; past this point it did, and SDL's
    // own text is passed on.
    if (!driver) {
        std::string reason = "no display could be opened";
        if (display && *display) reason += std::string(" (DISPLAY is ") + display + ")";
        return reason;
    }
    return SDL_GetError();
}

bool mustRepaint(const SDL_WindowEvent& window) {
    switch (window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            return true;
        default:
            return false;
    }
}

}  // namespace

// SDL_MAIN_HANDLED leaves the program's own main in place, so SDL has to be told that start-up is
// done before it is initialised.
SdlHost::SdlHost(const DisplayOptions& options) : options_(options) { SDL_SetMainReady(); }

// Music and window are released while SDL still runs; SDL_Quit comes last. The members' own
// destructors follow, and MusicOutput then finds its device already closed.
SdlHost::~SdlHost() {
    music_.close();
    display_.Close();
    SDL_Quit();
}

std::vector<std::string> SdlHost::findFiles(std::string_view pattern) {
    return findFilesIn(".", pattern);
}

void SdlHost::showMessageBox(const char* text, const char* caption, uint32_t style) {
    ::showMessageBox(text, caption, style);
}

bool SdlHost::openDisplay(KeyTable keys) {
    // Whether the window exists is what counts, not whether all of the set-up
    // worked: a window without a renderer can still be closed.
    display_.Init(keys, options_);
    repaint_ = true;
    if (display_.hWnd) return true;
    desktopDiagnostics().error(
        formatMessage(_("cannot open a window: {0}"), windowFailureReason()));
    return false;
}

void SdlHost::setCaption(const char* title) {
    if (!title) return;
    title_ = title;
    if (noticeUntil_ == 0) setWindowCaption(display_.hWnd.get(), title);
}

// Takes at most one event per call. An empty result can stand for an empty queue or for an event
// with no action, so it does not prove that the queue is drained.
InputEvent SdlHost::pumpEvents(int32_t& quit) {
    expireNotice();
    SDL_Event event;
    if (!SDL_PollEvent(&event)) return {};
    switch (event.type) {
        case SDL_MOUSEWHEEL: {
            // A flipped wheel reports the opposite sign, so y = -1 becomes 1 and scrolls up. The
            // size is dropped: 3 notches in one event give one press.
            const int32_t notches =
                event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            if (notches == 0) return {};
            const Action notch = notches > 0 ? Action::ScrollUp : Action::ScrollDown;
            return {InputEvent::Kind::Press, notch, actionVirtualKey(notch)};
        }
        case SDL_MOUSEBUTTONUP:
            // A click acts as the button is let go, where it is let go. Taps
            // come as the left button too (SDL's mouse events for touches);
            // the finger events themselves pass unused.
            if (const ActionKey* button = findSdlButton(event.button.button)) {
                return {InputEvent::Kind::Press, button->action, button->virtualKey,
                        display_.FramePoint(event.button.x, event.button.y)};
            }
            return {};
        case SDL_WINDOWEVENT:
            if (mustRepaint(event.window)) repaint_ = true;
            // Not a return: WndProc still has to see the window event, whichever kind it is.
            break;
        default:
            break;
    }
    const InputEvent input = WndProc(event, quit);
    // Fullscreen is the host's own: it never reaches the reader.
    if (input.action == Action::Fullscreen) {
        display_.ToggleFullscreen();
        repaint_ = true;
        return {};
    }
    return input;
}

std::optional<FrameTarget> SdlHost::beginFrame() { return display_.LockFrame(); }

void SdlHost::endFrame() { display_.Present(); }

void SdlHost::closeDisplay() { display_.Close(); }

uint32_t SdlHost::startMusic(std::span<const uint8_t> module) {
    // Opening first makes a second start fail while music plays, leaving the running player alone.
    if (!music_.open(kMusicRate)) return 0;
    std::optional<ModulePlayer> player = ModulePlayer::load(module, ModulePlayer::Repeat::Forever);
    if (!player) {
        // Without this the idle device would make each later start fail at open.
        music_.close();
        return 0;
    }
    music_.play(std::move(*player));
    return kMusicHandle;
}

void SdlHost::stopMusic(uint32_t handle) {
    if (handle) music_.close();
}

Host::PathKind SdlHost::pathKind(const std::string& path) {
    const PathKind kind = issues_.pathKind(path);
    reportArchiveWarnings();
    return kind;
}

std::vector<std::string> SdlHost::findFilesIn(const std::string& folder, std::string_view pattern) {
    std::vector<std::string> names = issues_.findFilesIn(folder, pattern);
    reportArchiveWarnings();
    return names;
}

Host::ArchiveIssues SdlHost::issuesInArchive(const std::string& path) {
    ArchiveIssues found = issues_.issuesIn(path);
    reportArchiveWarnings();
    return found;
}

std::optional<std::vector<uint8_t>> SdlHost::readRegularFile(const std::string& path,
                                                             int64_t maxBytes) {
    IssueSource::Read read = issues_.read(path, maxBytes);
    reportArchiveWarnings();
    // A plain file that cannot be read gives an empty result without a word; the reason is printed
    // only when the path led through an archive.
    if (read.throughArchive && !read.bytes) {
        desktopDiagnostics().error(path + ": " + read.error);
    }
    return std::move(read.bytes);
}

void SdlHost::reportArchiveWarnings() {
    for (const std::string& line : issues_.takeWarnings()) {
        desktopDiagnostics().warning(line);
    }
}

bool SdlHost::needsRepaint() {
    const bool repaint = repaint_;
    repaint_ = false;
    return repaint;
}

void SdlHost::waitForEvents() {
    expireNotice();
    if (repaint_) return;
    // SDL_PeepEvents looks only at the queue, so new input is gathered into it first; an event
    // already waiting ends the call without delay.
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
    uint64_t timeout = kIdleWaitMilliseconds;
    if (noticeUntil_ != 0) {
        const uint64_t now = SDL_GetTicks64();
        // With 120 ms of the notice left the wait is 120, not 500; with its time past it is 0 and
        // the wait is skipped.
        timeout = noticeUntil_ > now ? std::min(timeout, noticeUntil_ - now) : 0;
    }
    // A null event leaves the one that ends the wait in the queue for the pump.
    if (timeout > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(timeout));
    // The wait may have ended because the notice ran out, so the title is put back now, not at the
    // next call.
    expireNotice();
}

void SdlHost::showNotice(const std::string& text) {
    if (!display_.hWnd) return;
    SDL_SetWindowTitle(display_.hWnd.get(), text.c_str());
    noticeUntil_ = SDL_GetTicks64() + kNoticeMilliseconds;
    // 0 means no notice, so a sum that lands on 0 is moved to 1.
    if (noticeUntil_ == 0) noticeUntil_ = 1;
}

void SdlHost::expireNotice() {
    if (noticeUntil_ == 0 || SDL_GetTicks64() < noticeUntil_) return;
    noticeUntil_ = 0;
    if (display_.hWnd) SDL_SetWindowTitle(display_.hWnd.get(), title_.c_str());
}

void SdlHost::muteMusic(uint32_t handle, bool muted) {
    if (handle) music_.setMuted(muted);
}

bool SdlHost::saveFile(const std::string& name, std::span<const uint8_t> bytes) {
    return writeFileReplacing(name, bytes);
}

// A look-up that fails for another reason, such as a folder that may not be searched, does not
// give not_found and so counts as existing.
bool SdlHost::fileExists(const std::string& name) {
    std::error_code error;
    // symlink_status: a dangling link also takes its name.
    return std::filesystem::symlink_status(name, error).type() !=
           std::filesystem::file_type::not_found;
}

void SdlHost::writeDiagnostic(std::string_view text) { desktopDiagnostics().verbatim(text); }

bool SdlHost::setClipboardText(const std::string& utf8) {
    return display_.hWnd && SDL_SetClipboardText(utf8.c_str()) == 0;
}

// The look-up is marked as done before its result is known, so a missing folder is not searched
// for again at each call. The pointer stays good for the host's life.
StateFolder* SdlHost::state() {
    if (!stateLooked_) {
        stateLooked_ = true;
        if (std::optional<std::filesystem::path> folder = stateFolder()) {
            state_.emplace(std::move(*folder));
        }
    }
    return state_ ? &*state_ : nullptr;
}

Host::StateFile SdlHost::readStateFile(std::string_view name, int64_t maxBytes) {
    // state() has to come first, since it is what fills state_.
    return state() ? state_->read(name, maxBytes) : StateFile{};
}

Host::StateUpdate SdlHost::updateStateFile(std::string_view name, int64_t maxBytes,
                                           const StateMerger& merge) {
    return state() ? state_->update(name, maxBytes, merge) : StateUpdate::NotKept;
}

bool SdlHost::setStateFileAside(std::string_view name, std::string_view reason) {
    return state() && state_->setAside(name, reason);
}

int64_t SdlHost::unixTimeMs() {
    // Wall-clock time, which can jump when the clock is set; notices are timed by SDL's ticks
    // instead.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
