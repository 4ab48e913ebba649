#pragma once

#include "common/host.h"
#include "platform/display.h"

// The desktop front end: SDL2 for the window, keys, presentation and message
// boxes, libopenmpt behind the music calls, the file system for the search.
// Constructing it readies SDL; destroying it shuts SDL down.
class SdlHost final : public Host {
  public:
    SdlHost();
    ~SdlHost() override;

    std::vector<std::string> findFiles(std::string_view pattern) override;
    void showMessageBox(const char* text, const char* caption, uint32_t style) override;
    // Prints "zp_w32: cannot open a window: REASON" on stderr when no window shows.
    bool openDisplay(KeyTable keys) override;
    void setCaption(const char* title) override;
    void pumpEvents(KeyTable keys, int32_t& quit) override;
    std::optional<FrameTarget> beginFrame() override;
    void endFrame() override;
    void closeDisplay() override;
    uint32_t startMusic(const std::string& file) override;
    void stopMusic(uint32_t handle) override;

  private:
    Display display_;
};
