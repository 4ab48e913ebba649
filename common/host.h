#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/input_event.h"
#include "common/issue_policy.h"
#include "common/keys.h"
#include "common/pixel_layout.h"
#include "common/screen_size.h"

// Message box styles, with the values the reader's callers pass.
inline constexpr uint32_t kMbOk = 0x00;
inline constexpr uint32_t kMbIconError = 0x10;
inline constexpr uint32_t kMbIconQuestion = 0x20;
inline constexpr uint32_t kMbIconWarning = 0x30;
inline constexpr uint32_t kMbIconInformation = 0x40;

// A display's pixel buffer for one frame.
struct FrameTarget {
    std::span<uint8_t> pixels;
    int32_t pitch = 0;
    PixelLayout layout = PixelLayout::Xrgb32;
};

// What the reader's lifecycle needs of the machine it runs on. A front end
// (the SDL desktop, a browser page, a test) implements it; the lifecycle calls
// it in a fixed order and never touches a platform library itself. Every call
// comes from the thread that drives the reader. Texts for the user are UTF-8:
// the core decodes the issue's bytes in the code page it found the issue in
// (captions, copied text) and its own messages are UTF-8 already; file names
// are the system's own.
class Host {
  public:
    virtual ~Host() = default;

    // The names in the current folder that match `pattern` ('*' and '?', ASCII
    // case ignored), in the order a directory search returns them.
    virtual std::vector<std::string> findFiles(std::string_view pattern) = 0;

    // A modal box with one OK button; returns when the user has closed it.
    // A null caption asks for the system's default caption.
    virtual void showMessageBox(const char* text, const char* caption, uint32_t style) = 0;

    // Creates the window and what presents the 640x480 framebuffer, clearing
    // `keys` first. False when no window could be shown at all (no key or close
    // request could ever end the run); a window that shows without everything
    // else set up counts as shown, and presenting then shows what it can.
    virtual bool openDisplay(KeyTable keys) = 0;
    virtual void setCaption(const char* title) = 0;
    // Takes at most one waiting event and gives it as the reader's input,
    // turned into it here, once: a key pressed or let go, a wheel's notch, a
    // pointer button let go with where on the 640x480 frame. A close request
    // sets `quit` and gives none; so does an event the reader has no use for.
    // Never waits.
    virtual InputEvent pumpEvents(int32_t& quit) = 0;
    // Where the next 640x480 frame goes: the display's pixel buffer, its row
    // pitch in bytes and its layout; nothing when there is nowhere to write
    // (the frame is then shown as it stands). endFrame shows it; every
    // beginFrame is followed by one endFrame.
    virtual std::optional<FrameTarget> beginFrame() = 0;
    virtual void endFrame() = 0;
    // Releases what openDisplay made; safe after a failed or no openDisplay.
    virtual void closeDisplay() = 0;

    // Starts the tracker module whose file's bytes are `module`, looping (the
    // bytes need not outlive the call); a handle, or 0 when it cannot play
    // (the reader then runs silent).
    virtual uint32_t startMusic(std::span<const uint8_t> module) = 0;
    // Stops and frees what startMusic started; nothing for a handle of 0.
    virtual void stopMusic(uint32_t handle) = 0;

    // The whole file, only when it is a regular file of at most `maxBytes`
    // (judged by its size before anything is read); opened without blocking,
    // so that a FIFO or a device never hangs the start. Nothing otherwise.
    virtual std::optional<std::vector<uint8_t>> readRegularFile(const std::string& path,
                                                                int64_t maxBytes) = 0;
    // Saves `bytes` as the file `name` in the current folder (an article, a
    // screenshot), replacing one of that name only once all of it is written;
    // whether it was. A failed save leaves an earlier file as it was.
    virtual bool saveFile(const std::string& name, std::span<const uint8_t> bytes) = 0;

    // The additions of the desktop reader. Each has a default that keeps a
    // front end without them working as before.

    // What a path from the command line names: nothing, an existing file of
    // any type, or a folder.
    enum class PathKind { Missing, File, Folder };
    virtual PathKind pathKind(const std::string& /*path*/) { return PathKind::Missing; }
    // findFiles in another folder; the names come back without the folder.
    virtual std::vector<std::string> findFilesIn(const std::string& /*folder*/,
                                                 std::string_view /*pattern*/) {
        return {};
    }
    // The issues inside the file at `path` when it is an archive and no issue
    // (common/issue_policy.h says which is which): its zp*.exe members anywhere
    // in it, as paths through it ("issues.zip/zp05/zp05.exe") that the calls
    // above take too, in archive order, each with the reason it cannot be
    // read when it cannot. A host without archives finds none.
    struct ArchiveIssues {
        bool isArchive = false;
        std::string refusal;  // why the archive was refused as a whole, if it was
        struct Member {
            std::string path;
            std::string refusal;  // e.g. "refused: it is encrypted"; empty when readable
        };
        std::vector<Member> members;
    };
    virtual ArchiveIssues issuesInArchive(const std::string& /*path*/) { return {}; }
    // Whether the window must be shown again although the frame is unchanged
    // (exposed, resized, fullscreen toggled). A host that cannot tell says yes.
    virtual bool needsRepaint() { return true; }
    // Called when nothing is left to draw: returns at once when an event is
    // queued, else waits for one, at most a short while. Never removes one.
    virtual void waitForEvents() {}
    // Shows a short note in place of the caption for about two seconds.
    virtual void showNotice(const std::string& /*text*/) {}
    // Silences or resumes what startMusic started.
    virtual void muteMusic(uint32_t /*handle*/, bool /*muted*/) {}

    // Whether `name` is taken in the current folder, by anything (a file, a
    // folder, a link that leads nowhere): a screenshot takes a free name.
    // A host that cannot tell says no.
    virtual bool fileExists(const std::string& /*name*/) { return false; }
    // A line for whoever runs the reader (giflib's word on a picture that did
    // not decode), as it stands; the desktop writes it on stderr.
    virtual void writeDiagnostic(std::string_view /*text*/) {}
    // Puts `utf8` on the system's clipboard (Ctrl+C); whether it is there. A
    // host without a clipboard says no.
    virtual bool setClipboardText(const std::string& /*utf8*/) { return false; }

    // The reader's own state between runs (the shelf's reading positions): small
    // files by name in a folder of the user's that the host chooses, never
    // beside the issues, which several readers may share. A host without such
    // a folder keeps nothing.
    struct StateFile {
        enum class Outcome { Missing, Read, Unreadable };
        Outcome outcome = Outcome::Missing;
        std::vector<uint8_t> bytes;  // when Read
        std::string reason;          // when Unreadable
    };
    // The file `name`, when it is a regular file of at most `maxBytes`.
    virtual StateFile readStateFile(std::string_view /*name*/, int64_t /*maxBytes*/) { return {}; }

    // What the caller makes of a state file as it stands now: the bytes that
    // replace it, or, when it must be left as it is, why.
    struct StateMerge {
        std::optional<std::vector<uint8_t>> bytes;
        std::string refusal;  // when no bytes
    };
    using StateMerger = std::function<StateMerge(const StateFile& current)>;
    // NotWritten: another reader held the file too long, the write failed, or
    // the merge refused; NotKept: the host keeps no state files.
    enum class StateUpdate { Written, NotWritten, NotKept };
    // Replaces `name` with what `merge` makes of it, with no other reader of
    // the folder writing it between the read and the write: under an advisory
    // lock shared with them, waited for a short while at most; `merge` sees
    // the file as readStateFile would. The new file is whole once it shows,
    // and readable by the user alone. The host tells whoever runs the reader
    // of the first update of a run that is NotWritten; the caller tries again
    // later, with what it keeps in memory.
    virtual StateUpdate updateStateFile(std::string_view /*name*/, int64_t /*maxBytes*/,
                                        const StateMerger& /*merge*/) {
        return StateUpdate::NotKept;
    }
    // Moves a state file that cannot be used out of the way, as NAME.bad (an
    // older one replaced), and tells whoever runs the reader once, with
    // `reason`; whether it moved (if not, it must not be written over).
    virtual bool setStateFileAside(std::string_view /*name*/, std::string_view /*reason*/) {
        return false;
    }
    // The wall clock, in milliseconds since 1970-01-01 UTC, which state files
    // stamp their entries with; 0 when the host has none.
    virtual int64_t unixTimeMs() { return 0; }
};
