#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/reader.h"
#include "app/reading_positions.h"
#include "app/screen_lines.h"
#include "web/web_host.h"

// One open issue in the page: the reader's lifecycle on a WebHost, with its
// own key table and quit flag, driven one animation frame at a time.
class WebSession {
  public:
    WebSession(const std::string& issuePath, const std::string& modulePath);
    ~WebSession();

    WebSession(const WebSession&) = delete;
    WebSession& operator=(const WebSession&) = delete;

    // Starts the reader; false when the run ended at once (its message shown).
    bool start();
    bool running() const { return reader_.running(); }
    // Runs one reader frame when a key waits or the screen is due to be
    // redrawn; true when a new frame was presented. A still screen costs nothing.
    bool step();
    WebHost& host() { return host_; }
    // The text of the screen shown; none before the issue is open.
    std::optional<ScreenLines> screenLines() const;

    // Opens article or picture `item` at `page` (the contents line that names
    // it selected), as a kept position opens; false when the issue holds no
    // such item or page.
    bool goTo(int32_t item, int32_t page);
    // Shows a kept position when it fits the issue.
    bool resume(const ReadingPosition& position);
    // Where the reader stands; none before the issue is open.
    std::optional<ReadingPosition> position() const;

  private:
    WebHost host_;
    uint8_t keys_[256] = {};
    int32_t quit_ = 0;
    Reader reader_;
};
