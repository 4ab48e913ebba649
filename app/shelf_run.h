#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/frame_state.h"
#include "app/reading_positions.h"
#include "app/shelf.h"
#include "screens/screen.h"

class Host;
struct ReaderSession;

// The name of the positions file among the host's state files.
inline constexpr char kPositionsFileName[] = "positions.json";

// What the reader keeps while it shows a shelf: the shelf, the screen it is
// drawn on and its frame, the reading positions, and which issue is open from it.
class ShelfRun {
  public:
    // Gathers and loads the shelf for `paths` and reads the positions file: a
    // missing one is an empty start; one that cannot be read or used is set
    // aside by the host (which says so), and when even that fails no
    // positions are written in this run, so that nothing is lost.
    ShelfRun(Host& host, std::span<const std::string> paths);

    Shelf shelf;
    Screen screen;
    FrameState frame{VisibleMode::Shelf, true};

    // The selected issue, read again from its file, at the position kept for
    // it (when that fits the issue; another reader's on this shelf when it
    // wrote one later), else at its title. Null when the file is no longer an
    // issue.
    std::unique_ptr<ReaderSession> openSelected();
    // Keeps where `session` stands, writing the file when the article or
    // picture, or its page, changed since the last write (any change when
    // `leaving`, the selected line too; and when `leaving`, also a position
    // whose write did not get through). Each write merges with the file as
    // another reader may have left it, entry by entry, the newer kept; what
    // was not written is tried again at the next write.
    void record(const ReaderSession& session, bool leaving);

    // The module for the issue at `issuePath`: the .xm of its own file stem
    // beside it (letter case ignored), else the first zp*.xm there.
    std::optional<std::vector<uint8_t>> moduleFor(const std::string& issuePath);

  private:
    Host& host_;
    ReadingPositions positions_;
    bool positionsWritable_ = true;
    // Takes the file's entries newer than the ones kept here.
    void mergeFilePositions();
    // Writes the positions, merged with the file's; whether it went through.
    bool writePositions();

    std::string openKey_;  // the content key of the open issue
    ReadingPosition written_;
    bool unwritten_ = false;  // a change whose write did not get through
};
