#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "archives/issue_source.h"
#include "common/host.h"
#include "platform/display.h"
#include "platform/music_output.h"
#include "platform/state_folder.h"

// The desktop front end: SDL2 for the window, keys, presentation and message
// boxes, a MusicOutput for the music, the file system for the search.
// Constructing it readies SDL; destroying it shuts SDL down. Alt+Enter and F11
// (fullscreen) are its own: they never reach the reader. The mouse wheel
// arrives as ScrollUp and ScrollDown; a mouse button as it is let go, as the
// action table's row for it (Click, ClickBack) with the frame point under it.
// A tap is a click: SDL turns a finger into the left button.
class SdlHost final : public Host {
  public:
    explicit SdlHost(const DisplayOptions& options = {});
    ~SdlHost() override;

    std::vector<std::string> findFiles(std::string_view pattern) override;
    void showMessageBox(const char* text, const char* caption, uint32_t style) override;
    // Says "cannot open a window: REASON" (desktopDiagnostics) when no window shows.
    bool openDisplay(KeyTable keys) override;
    void setCaption(const char* title) override;
    InputEvent pumpEvents(int32_t& quit) override;
    std::optional<FrameTarget> beginFrame() override;
    void endFrame() override;
    void closeDisplay() override;
    uint32_t startMusic(std::span<const uint8_t> module) override;
    void stopMusic(uint32_t handle) override;

    // The file operations go through an IssueSource (archives/issue_source.h),
    // kept for the run, and take paths through archives too ("issues.zip/zp05.exe",
    // "issues.zip/zp05" as a folder); a path through an archive that names
    // none of its members is a file that cannot be read. What the archives
    // refuse or pass over is said on stderr, one line each.
    PathKind pathKind(const std::string& path) override;
    std::vector<std::string> findFilesIn(const std::string& folder,
                                         std::string_view pattern) override;
    ArchiveIssues issuesInArchive(const std::string& path) override;
    std::optional<std::vector<uint8_t>> readRegularFile(const std::string& path,
                                                        int64_t maxBytes) override;
    // True once after the window was exposed, resized, moved to another display
    // or switched to or from fullscreen, and before the first frame.
    bool needsRepaint() override;
    // Waits for an event (without taking it), at most until a note's time is up
    // or half a second when none is shown.
    void waitForEvents() override;
    void showNotice(const std::string& text) override;
    void muteMusic(uint32_t handle, bool muted) override;
    // Through writeFileReplacing: an exclusively created temporary file in the
    // current folder, renamed over `name` once complete.
    bool saveFile(const std::string& name, std::span<const uint8_t> bytes) override;
    bool fileExists(const std::string& name) override;
    // On stderr, byte for byte.
    void writeDiagnostic(std::string_view text) override;
    // SDL's clipboard: the X11 selection, which stays while the window lives.
    bool setClipboardText(const std::string& utf8) override;
    // In stateFolder(), through a StateFolder (platform/state_folder.h).
    StateFile readStateFile(std::string_view name, int64_t maxBytes) override;
    StateUpdate updateStateFile(std::string_view name, int64_t maxBytes,
                                const StateMerger& merge) override;
    bool setStateFileAside(std::string_view name, std::string_view reason) override;
    // The system clock.
    int64_t unixTimeMs() override;

  private:
    // Puts the title back once a note's two seconds are up.
    void expireNotice();
    // What the archives had to say, on stderr.
    void reportArchiveWarnings();
    // The state folder, found at the first use; null when there is none.
    StateFolder* state();

    IssueSource issues_;
    Display display_;
    MusicOutput music_;
    DisplayOptions options_;
    bool repaint_ = true;
    std::string title_;         // the caption in UTF-8, for after a note
    uint64_t noticeUntil_ = 0;  // SDL ticks; 0 when no note is shown
    std::optional<StateFolder> state_;
    bool stateLooked_ = false;  // whether stateFolder() was asked
};
