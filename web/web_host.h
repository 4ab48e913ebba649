#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/host.h"
#include "music/module_player.h"

// The browser page as the reader's host. The page puts the files the user
// chose into the module's file system and names them here: in a browser the
// user picks the issue directly, so the search for "zp*.exe" answers the
// chosen issue and "zp*.xm" the chosen module, whatever their names. Key
// events arrive from the page's handlers and wait in a queue that pumpEvents
// drains one at a time, as a desktop event queue does; a click or tap on the
// canvas joins the same queue with the frame point it landed on. Frames go to an RGBA
// buffer that the page copies into its canvas. A saved file (an article, a
// screenshot) goes to the page as a download.
class WebHost : public Host {
  public:
    WebHost(std::string issuePath, std::string modulePath);
    ~WebHost() override;

    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    std::vector<std::string> findFiles(std::string_view pattern) override;
    void showMessageBox(const char* text, const char* caption, uint32_t style) override;
    bool openDisplay(KeyTable keys) override;
    void setCaption(const char* title) override;
    InputEvent pumpEvents(int32_t& quit) override;
    std::optional<FrameTarget> beginFrame() override;
    void endFrame() override;
    void closeDisplay() override;
    uint32_t startMusic(std::span<const uint8_t> module) override;
    void stopMusic(uint32_t handle) override;
    std::optional<std::vector<uint8_t>> readRegularFile(const std::string& path,
                                                        int64_t maxBytes) override;
    // Offers the bytes to the page as a download of that name.
    bool saveFile(const std::string& name, std::span<const uint8_t> bytes) override;
    // The names offered so far: the page has no folder to look in, and a
    // browser renames a second download of one name its own way.
    bool fileExists(const std::string& name) override;
    // The browser's console, as stderr goes there.
    void writeDiagnostic(std::string_view text) override;

    // A key pressed (down) or released in the page, by virtual-key code (the
    // page's keys are the action table's entries): queued as its input.
    void queueKey(int32_t virtualKey, bool down);
    // A pointer button let go in the page (its row of the action table), at
    // `point` on the frame (none: outside it).
    void queuePointer(const ActionKey& button, std::optional<ScreenPoint> point);
    bool eventsWaiting() const { return !events_.empty(); }

    // The last presented frame: 640x480 pixels, bytes R, G, B, 255.
    const uint8_t* pixels() const { return pixels_.data(); }
    // The playing module, null when there is none.
    ModulePlayer* music() { return music_ ? &*music_ : nullptr; }

  private:
    std::string issuePath_;
    std::string modulePath_;
    std::deque<InputEvent> events_;
    std::vector<uint8_t> pixels_;
    std::optional<ModulePlayer> music_;
    std::set<std::string> offered_;
};
