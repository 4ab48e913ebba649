/*
 * Drives a Reader against a fake host and checks what the reader asked for, in which order, and
 * what state it ended in. RecordingHost answers searches, reads, music and saving from lists and
 * maps that a test fills beforehand, and logs the larger calls as text to compare whole. Key table
 * and quit flag belong to the test and are shared with the reader by reference. A test calls run
 * for a whole session, or start, then frame once per pass, then stop. DesktopRun packs that set-up
 * for the tests on keys, pointer and repainting.
 */
#include "app/reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "app/frame_state.h"
#include "app/help_overlay.h"
#include "app/navigation.h"
#include "app/reader_session.h"
#include "common/actions.h"
#include "common/code_page_table.h"
#include "common/input_event.h"
#include "common/keys.h"
#include "common/screen_size.h"
#include "magazine/archive.h"
#include "magazine/magazine.h"
#include "magazine/ripper.h"
#include "screens/png_encoder.h"
#include "support/fixtures.h"
#include "tools/issue/starter_font.h"

using namespace fixtures;

namespace {

// A host that records every call in order and replays a script of key presses,
// one per pump, so the lifecycle can be checked without a window.
class RecordingHost final : public Host {
  public:
    // Tests compare this log whole, so a new entry or a changed wording breaks them. Presenting,
    // waiting, saving and notices go to their own fields instead, which keeps the log independent
    // of how many passes ran.
    std::vector<std::string> calls;
    std::vector<std::string> issues;   // what a "zp*.exe" search returns
    std::vector<std::string> modules;  // what a "zp*.xm" search returns
    bool windowShows = true;
    // Comes back as "stop music 7" or "mute 7" in the log; a run whose music did not start logs
    // handle 0 instead.
    uint32_t musicHandle = 7;
    std::deque<int> keyPresses;        // virtual-key codes, one pressed per pump
    // Put on each key press while it is set, so it outlasts the click it was set for until a test
    // changes it.
    std::optional<ScreenPoint> point;  // where the pointer's presses land
    std::string caption;
    int presented = 0;
    // Four bytes for each of 640 x 480 pixels. beginFrame hands out this same buffer each time, so
    // between passes it holds the picture drawn last.
    std::vector<uint8_t> frame = std::vector<uint8_t>(4 * 640 * 480);  // what was presented
    // The reader under test, when set: the calls made while its issue was open.
    const Reader* reader = nullptr;
    // Filled by noteIssue only when `reader` is set. A call that is in `calls` but missing here
    // was made without an open session.
    std::vector<std::string> issueOpenAt;

    // Asks for the session at the moment of the call, which shows whether the issue was already
    // open at start-up and still open at shut-down. Searches and reads do not report here.
    void noteIssue(const char* call) {
        if (reader && reader->session()) issueOpenAt.push_back(call);
    }

    // Anything but the exact issue pattern counts as a module search, and the list comes back in
    // the order the test gave it, unsorted.
    std::vector<std::string> findFiles(std::string_view pattern) override {
        calls.push_back("find " + std::string(pattern));
        return pattern == "zp*.exe" ? issues : modules;
    }
    // A null caption is logged as "(default)", because building a std::string from a null pointer
    // is undefined. The number at the end of the entry is the box's style.
    void showMessageBox(const char* text, const char* caption, uint32_t style) override {
        calls.push_back("box " + std::string(caption ? caption : "(default)") + " / " + text +
                        " / " + std::to_string(style));
    }
    // Clears the shared key table before the reader's first pass. The log entry is made even when
    // the window is set not to show.
    bool openDisplay(KeyTable keys) override {
        calls.push_back("open display");
        noteIssue("open display");
        clearKeys(keys);
        return windowShows;
    }
    void setCaption(const char* title) override {
        calls.push_back("caption");
        noteIssue("caption");
        caption = title;
    }
    std::deque<InputEvent> inputs;  // given as they are, before any key press
    // Hands out one event per call: first the ready-made inputs, unchanged, then the key presses,
    // which get the current point. The int32_t, left unnamed here, is not touched, so a test that
    // wants the window closed sets the quit flag itself.
    InputEvent pumpEvents(int32_t&) override {
        if (!inputs.empty()) {
            const InputEvent input = inputs.front();
            inputs.pop_front();
            return input;
        }
        // With both queues empty a default InputEvent stands for a pass without input.
        if (keyPresses.empty()) return {};
        InputEvent input = InputEvent::ofKey(keyPresses.front(), true);
        input.point = point;
        keyPresses.pop_front();
        return input;
    }
    // The row length is given in bytes, 4 * 640 = 2560, and the layout tells the reader which form
    // to convert its pixels to.
    std::optional<FrameTarget> beginFrame() override {
        return FrameTarget{frame, 4 * 640, PixelLayout::Rgba32};
    }
    void endFrame() override { ++presented; }
    void closeDisplay() override {
        calls.push_back("close display");
        noteIssue("close display");
    }
    // Turns the module's bytes into text for the log. As readRegularFile gives a file that is not
    // on disk its own path as content, the entry names the module that was loaded.
    uint32_t startMusic(std::span<const uint8_t> module) override {
        calls.push_back("music " + std::string(module.begin(), module.end()));
        noteIssue("music");
        return musicHandle;
    }
    void stopMusic(uint32_t handle) override {
        calls.push_back("stop music " + std::to_string(handle));
        noteIssue("stop music");
    }

    // The desktop additions.
    std::map<std::string, PathKind> paths;              // what exists; anything else is missing
    // Checked before anything else in readRegularFile, so a name listed here fails even if the
    // file exists on disk.
    std::set<std::string> unreadable;                   // files that are no regular files
    std::map<std::string, std::vector<uint8_t>> saved;  // what saveFile was given
    std::set<std::string> unsaveable;                   // names saveFile fails on
    // Lets a test occupy a file name without putting an entry into `saved`, which would look like
    // something the reader wrote.
    std::set<std::string> taken;                        // names fileExists reports, besides saves
    std::string diagnostics;
    // While true, unchanged frames are presented again too. The idle test turns it off to count
    // the frames that really changed.
    bool repaintAlways = true;  // a host that cannot tell, as by default
    int waits = 0;
    std::vector<std::string> notices;
    std::vector<bool> mutes;

    // A path that was not registered is Missing, even when the file is really on disk, so a test
    // must list each path it wants the reader to see as a file or folder.
    PathKind pathKind(const std::string& path) override {
        const auto found = paths.find(path);
        return found == paths.end() ? PathKind::Missing : found->second;
    }
    // Gives the same bare names as findFiles; only the log entry carries the folder. The reader
    // has to join folder and name itself, which the expected reads check.
    std::vector<std::string> findFilesIn(const std::string& folder,
                                         std::string_view pattern) override {
        calls.push_back("find " + folder + "/" + std::string(pattern));
        return pattern == "zp*.exe" ? issues : modules;
    }
    // A file that is not on disk (a module) reads as its own name, so the
    // bytes startMusic gets say which file they came from.
    // Archives: the members each holds (paths through it), and their bytes.
    std::map<std::string, std::vector<std::string>> archives;
    // Keyed by the whole path through the archive, such as "x.zip/zp10.exe", the same form in
    // which `archives` lists its members.
    std::map<std::string, std::vector<uint8_t>> members;

    // A path without an entry gives isArchive false and no members. Known members are passed on in
    // the listed order, so any sorting seen in a test is the reader's work.
    ArchiveIssues issuesInArchive(const std::string& path) override {
        calls.push_back("find in archive " + path + "/zp*.exe");
        const auto found = archives.find(path);
        ArchiveIssues inside;
        if (found == archives.end()) return inside;
        inside.isArchive = true;
        for (const std::string& member : found->second) inside.members.push_back({member, {}});
        return inside;
    }
    // Tries in turn: unreadable names, archive members, the disk, and last the path's own text as
    // content. The bound is logged but not applied, so tests check which limit the reader asked
    // for, not what a larger file does.
    std::optional<std::vector<uint8_t>> readRegularFile(const std::string& path,
                                                        int64_t maxBytes) override {
        calls.push_back("read " + path + " (" + std::to_string(maxBytes) + ")");
        if (unreadable.contains(path)) return std::nullopt;
        if (const auto member = members.find(path); member != members.end()) return member->second;
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::vector<uint8_t>(path.begin(), path.end());
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    bool needsRepaint() override { return repaintAlways; }
    void waitForEvents() override { ++waits; }
    void showNotice(const std::string& text) override { notices.push_back(text); }
    void muteMusic(uint32_t handle, bool muted) override {
        calls.push_back("mute " + std::to_string(handle));
        mutes.push_back(muted);
    }
    // A failed save leaves no trace in `saved`. A successful one also makes fileExists report the
    // name, so a second screenshot has to move on to the next number.
    bool saveFile(const std::string& name, std::span<const uint8_t> bytes) override {
        if (unsaveable.contains(name)) return false;
        saved[name].assign(bytes.begin(), bytes.end());
        return true;
    }
    bool fileExists(const std::string& name) override {
        return taken.contains(name) || saved.contains(name);
    }
    void writeDiagnostic(std::string_view text) override { diagnostics += text; }
    std::vector<std::string> clipboard;  // what each setClipboardText put there
    bool clipboardWorks = true;
    // A refused text is not recorded, so the list holds just what really reached the clipboard.
    bool setClipboardText(const std::string& utf8) override {
        if (!clipboardWorks) return false;
        clipboard.push_back(utf8);
        return true;
    }
};

// What a Reader is built from and keeps using while it runs. Declare this before the Reader, so
// that it is destroyed after it.
struct ReaderRun {
    std::array<uint8_t, 256> keys{};
    int32_t quit = 0;
    RecordingHost host;
};

// The calls that read the issue and the module, with the bound each is read under.
std::string readIssue(const std::string& path) {
    // An issue is read under a limit of INT32_MAX bytes.
    return "read " + path + " (" + std::to_string(INT32_MAX) + ")";
}
// Modules have a limit of their own, kMaxModuleBytes, so the log tells a module read from an issue
// read by the number alone.
std::string readModule(const std::string& path) {
    return "read " + path + " (" + std::to_string(kMaxModuleBytes) + ")";
}

// Builds the smallest issue the tests need: one contents line that points at item 6, and the first
// extra slot, which is item 6, holding its text. The title is left to the fixture, and the tests
// see it as "Zephyrine 7.".
std::string writeIssue(const TempDir& dir) {
    Issue issue;
    issue.contents = crlfLines({contentsLine("First", 6)});
    issue.extra = {crlfLines({"text"})};
    return write(dir / "zp07.exe", issue.build()).string();
}

// The whole log is one box, so a keyword ends the run with 1 before any search, file read or
// display.
TEST(Reader, KeywordShowsItsBoxAndEndsBeforeAnythingElse) {
    ReaderRun run;
    Reader reader(run.host, run.keys, run.quit);
    EXPECT_EQ(reader.run("x /help"), 1);
    EXPECT_EQ(run.host.calls,
              (std::vector<std::string>{"box A portoloid alapos. / Type /h for real help!! / 48"}));
}

TEST(Reader, NoIssueShowsTheErrorBoxWithTheDefaultCaption) {
    // A search that finds nothing and one that finds only ZP_W32.EXE must end alike. The name is
    // skipped in capitals too, and without being read, as no read is in the expected log.
    for (const std::vector<std::string>& found :
         {std::vector<std::string>{}, std::vector<std::string>{"ZP_W32.EXE"}}) {
        ReaderRun run;
        run.host.issues = found;
        Reader reader(run.host, run.keys, run.quit);
        EXPECT_EQ(reader.run(""), 1);
        EXPECT_EQ(run.host.calls,
                  (std::vector<std::string>{"find zp*.exe",
                                            "box (default) / No ZP*.exe found! :( / 16"}));
    }
}

TEST(Reader, RunsInTheStartUpAndShutDownOrderUntilEscapeOnTheContents) {
    TempDir dir;
    ReaderRun run;
    const std::string issue = writeIssue(dir);
    // zp_w32.exe comes first in the list yet has no read in the expected log: the search passes
    // over it by name and opens the next file.
    run.host.issues = {"zp_w32.exe", issue};
    // Two modules are found and the first is played; zp08.xm is not even read.
    run.host.modules = {"zp07.xm", "zp08.xm"};
    run.host.keyPresses = {kVkReturn, kVkEscape};  // title -> contents -> quit
    Reader reader(run.host, run.keys, run.quit);
    // From here on noteIssue can ask for the session. Without this line issueOpenAt would stay
    // empty.
    run.host.reader = &reader;
    EXPECT_EQ(reader.run(""), 0);
    EXPECT_EQ(run.host.calls,
              (std::vector<std::string>{"find zp*.exe", readIssue(issue), "open display", "caption",
                                        "find zp*.xm", readModule("zp07.xm"), "music zp07.xm",
                                        "stop music 7", "close display"}));
    // The issue is opened before the display and released only after it closed.
    EXPECT_EQ(run.host.issueOpenAt, (std::vector<std::string>{"open display", "caption", "music",
                                                              "stop music", "close display"}));
    EXPECT_EQ(run.host.caption, "Zephyrine 7.");
    // One pass per key, and the pass in which Escape quits still presents.
    EXPECT_EQ(run.host.presented, 2);
    // Escape on the contents reached the flag through the reference the reader was given.
    EXPECT_EQ(run.quit, 1);
    // Both the run and its session are over, so the pointer is null again and must not be
    // followed.
    EXPECT_EQ(reader.session(), nullptr);
}

TEST(Reader, FrameDrivenFromOutsideDrawsEachKeyInTheNextPass) {
    TempDir dir;
    ReaderRun run;
    // No modules are set, so music does not start. The handle 0 at the end of the test depends on
    // this.
    run.host.issues = {writeIssue(dir)};
    Reader reader(run.host, run.keys, run.quit);
    // An empty result means the reader is running; a value would be the exit code of a run that
    // ended during start.
    ASSERT_FALSE(reader.start("").has_value());
    ASSERT_TRUE(reader.running());
    reader.frame();  // draws the title screen: the background serves, all colour 1
    EXPECT_EQ(reader.session()->navigation.state, ReaderState::Title);
    // The host's frame holds it in the host's layout: 6-bit (1, 0, 62) times 4.
    EXPECT_EQ(std::vector<uint8_t>(run.host.frame.begin(), run.host.frame.begin() + 4),
              (std::vector<uint8_t>{4, 0, 248, 255}));
    run.host.keyPresses = {kVkReturn};
    // This pass draws first and takes the key afterwards: the state changes now, while the picture
    // follows one pass later.
    reader.frame();
    EXPECT_EQ(reader.session()->navigation.state, ReaderState::Contents);
    EXPECT_TRUE(reader.session()->frame.redraw);  // drawn in the next pass
    reader.frame();
    EXPECT_FALSE(reader.session()->frame.redraw);
    EXPECT_TRUE(reader.running());
    EXPECT_EQ(reader.stop(), 0);
    EXPECT_FALSE(reader.running());
    // No module found: no music was started, so none is stopped with a handle.
    EXPECT_EQ(run.host.calls.back(), "close display");
    // The entry before the last one: music is stopped ahead of the display even when none was
    // playing.
    EXPECT_EQ(run.host.calls[run.host.calls.size() - 2], "stop music 0");
}

// What was still held when the issue image went: nothing that points into it.
TEST(Reader, TheSessionReleasesTheIssueImageLast) {
    // One flag per pointer, true if it was still set at the moment the image's owner was
    // destroyed.
    struct Held {
        bool article, framebuffer, font, contents;
    };
    // Marks the moment the image goes: the callback runs at the start of destruction, before the
    // Ripper base is torn down.
    class WatchedRipper final : public Ripper {
      public:
        WatchedRipper(std::span<const uint8_t> image, std::function<void()> onRelease)
            : Ripper(image), onRelease_(std::move(onRelease)) {}
        ~WatchedRipper() override { onRelease_(); }

      private:
        std::function<void()> onRelease_;
    };
    Issue issue;
    issue.contents = crlfLines({contentsLine("First", 6)});
    issue.extra = {crlfLines({"text"})};
    // Kept in the test because the ripper receives just a span over it, so it has to outlive the
    // session.
    const Bytes image = issue.build();
    // The callback is built before the session exists, so it captures this pointer by reference
    // and the address is filled in afterwards. It must be set before the session is reset.
    const ReaderSession* watched = nullptr;
    std::optional<Held> held;
    auto session = std::make_unique<ReaderSession>(
        std::make_unique<Archive>(std::make_unique<WatchedRipper>(image, [&] {
            held =
                Held{watched->navigation.article != nullptr, watched->screen.framebuffer != nullptr,
                     watched->magazine.font != nullptr, watched->magazine.contents != nullptr};
        })));
    watched = session.get();
    // Opens the article so that there is something to release. Without it navigation.article would
    // be null from the start, and its check below would pass without proving anything.
    openSelectedItem(session->magazine, session->navigation);
    ASSERT_NE(session->navigation.article, nullptr);
    session.reset();
    // Has a value only if the ripper's destructor ran during the reset. If the archive were kept
    // alive elsewhere, the test would stop here.
    ASSERT_TRUE(held.has_value());
    EXPECT_FALSE(held->article);
    EXPECT_FALSE(held->framebuffer);
    EXPECT_FALSE(held->font);
    EXPECT_FALSE(held->contents);
}

// A display that failed to open is still closed, but no caption is set, no module is searched for
// and no frame is presented.
TEST(Reader, WithoutAWindowTheRunEndsAtOnceWithOne) {
    TempDir dir;
    ReaderRun run;
    const std::string issue = writeIssue(dir);
    run.host.issues = {issue};
    run.host.modules = {"zp07.xm"};
    run.host.windowShows = false;
    Reader reader(run.host, run.keys, run.quit);
    EXPECT_EQ(reader.run(""), 1);
    EXPECT_EQ(run.host.calls, (std::vector<std::string>{"find zp*.exe", readIssue(issue),
                                                        "open display", "close display"}));
    EXPECT_EQ(run.host.presented, 0);
}

// The flag is changed from outside between two passes. running() turns false at once, yet the
// shut-down still waits for stop(), which must be called as after any other ending.
TEST(Reader, ClosingTheWindowEndsTheRunThroughTheSameShutDown) {
    TempDir dir;
    ReaderRun run;
    run.host.issues = {writeIssue(dir)};
    Reader reader(run.host, run.keys, run.quit);
    ASSERT_FALSE(reader.start("").has_value());
    reader.frame();
    run.quit = 1;  // what a close request does during a pump
    EXPECT_FALSE(reader.running());
    EXPECT_EQ(reader.stop(), 0);
    EXPECT_EQ(run.host.calls.back(), "close display");
}

TEST(ReaderPath, AFileIsTheIssueAFolderIsSearchedAndTheModuleIsBesideTheIssue) {
    TempDir dir;
    const std::string issue = writeIssue(dir);  // DIR/zp07.exe
    const std::string folder = dir.path().string();
    const std::string notes = write(dir / "notes.txt", text("just words\r\n")).string();
    struct Case {
        const char* name;
        std::string path;
        // Becomes the host's table of paths; anything not in it counts as missing.
        std::map<std::string, Host::PathKind> exists;
        std::vector<std::string> issues;  // what a search finds
        int code;                         // -1: the reader runs
        std::vector<std::string> calls;
    };
    using Kind = Host::PathKind;
    // Two kinds of failure differ in their log. notes.txt can be read but is no issue, so the
    // reader next asks whether it is an archive. The "-fifo" path cannot be read at all, so the
    // box follows directly. In both cases the issue that a search would find stays unopened.
    const std::vector<Case> cases = {
        {"a file of any name is the issue; the module is beside it",
         issue,
         {{issue, Kind::File}},
         {"zp01.exe"},
         -1,
         {readIssue(issue), "open display", "caption", "find " + folder + "/zp*.xm",
          readModule(folder + "/zp07.xm"), "music " + folder + "/zp07.xm"}},
        {"a folder is searched as the current folder is",
         folder,
         {{folder, Kind::Folder}},
         {"zp_w32.exe", "zp07.exe"},
         -1,
         {"find " + folder + "/zp*.exe", readIssue(folder + "/zp07.exe"), "open display", "caption",
          "find " + folder + "/zp*.xm", readModule(folder + "/zp07.xm"),
          "music " + folder + "/zp07.xm"}},
        {"text that names nothing keeps its meaning: the current folder",
         "no such thing",
         {},
         {issue},
         -1,
         {"find zp*.exe", readIssue(issue), "open display", "caption", "find zp*.xm",
          readModule("zp07.xm"), "music zp07.xm"}},
        {"a file that is no issue: a box, never another issue",
         notes,
         {{notes, Kind::File}},
         {issue},
         1,
         {readIssue(notes), "find in archive " + notes + "/zp*.exe",
          "box (default) / " + notes + ": not a ZP*.exe issue! :( / 16"}},
        {"a file that is no regular file (a FIFO, a device)",
         issue + "-fifo",
         {{issue + "-fifo", Kind::File}},
         {issue},
         1,
         {readIssue(issue + "-fifo"),
          "box (default) / " + issue + "-fifo: not a ZP*.exe issue! :( / 16"}},
        {"a folder without an issue",
         folder,
         {{folder, Kind::Folder}},
         {},
         1,
         {"find " + folder + "/zp*.exe", "box (default) / No ZP*.exe found! :( / 16"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderRun run;
        run.host.paths = c.exists;
        // Harmless for the other cases, as just one of them uses this path.
        run.host.unreadable = {issue + "-fifo"};
        run.host.issues = c.issues;
        run.host.modules = {"zp07.xm"};
        Reader reader(run.host, run.keys, run.quit);
        // The first argument is the text for the keyword check, empty here so that it cannot end
        // the run; the second is the path under test.
        const std::optional<int> code = reader.start("", c.path);
        // No value means the reader runs, written as -1 in the table so that one comparison serves
        // both outcomes.
        EXPECT_EQ(code.value_or(-1), c.code);
        EXPECT_EQ(run.host.calls, c.calls);
        if (!code) {
            EXPECT_EQ(run.host.caption, "Zephyrine 7.");
        }
    }
}

// The log ends with the module's read and has no "music" entry. Start still succeeds, and stop
// passes handle 0 as if no module had been found.
TEST(ReaderPath, AnUnreadableModuleLeavesTheReaderSilent) {
    TempDir dir;
    ReaderRun run;
    const std::string issue = writeIssue(dir);
    run.host.issues = {issue};
    run.host.modules = {"zp07.xm"};
    run.host.unreadable = {"zp07.xm"};
    Reader reader(run.host, run.keys, run.quit);
    ASSERT_FALSE(reader.start("").has_value());
    EXPECT_EQ(run.host.calls,
              (std::vector<std::string>{"find zp*.exe", readIssue(issue), "open display", "caption",
                                        "find zp*.xm", readModule("zp07.xm")}));
    EXPECT_EQ(run.host.caption, "Zephyrine 7.");
    EXPECT_EQ(reader.stop(), 0);
    EXPECT_EQ(run.host.calls[run.host.calls.size() - 2], "stop music 0");
}

// A zp*.exe that is no issue (empty, cut short, unreadable) sorting first would
// open as an empty window with an empty caption: the search passes over it.
TEST(ReaderPath, TheSearchOpensTheFirstFileThatIsAnIssue) {
    TempDir dir;
    const std::string issue = writeIssue(dir);
    const std::string empty = write(dir / "zp00.exe", {}).string();
    const std::string cut = write(dir / "zp01.exe", text("MZ and no trailer")).string();
    // Not written to disk. It is listed as unreadable below; otherwise the host would return the
    // path's own text as the file's content.
    const std::string unreadable = (dir / "zp02.exe").string();
    const std::string box = "box (default) / No ZP*.exe found! :( / 16";
    struct Case {
        std::string name;
        std::vector<std::string> issues;
        std::vector<std::string> calls;
    };
    // Candidates are read one after another until one is an issue, so the log shows how far the
    // search went. When none fits, the box is the same as for an empty folder, and the display is
    // not opened.
    const std::vector<Case> cases = {
        {"the issue after files that are none",
         {empty, cut, unreadable, issue},
         {"find zp*.exe", readIssue(empty), readIssue(cut), readIssue(unreadable), readIssue(issue),
          "open display", "caption", "find zp*.xm"}},
        {"none is an issue",
         {empty, cut, unreadable},
         {"find zp*.exe", readIssue(empty), readIssue(cut), readIssue(unreadable), box}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderRun run;
        run.host.issues = c.issues;
        run.host.unreadable = {unreadable};
        Reader reader(run.host, run.keys, run.quit);
        const std::optional<int> code = reader.start("");
        EXPECT_EQ(run.host.calls, c.calls);
        if (code) {
            EXPECT_EQ(*code, 1);
        } else {
            EXPECT_EQ(run.host.caption, "Zephyrine 7.");
            // An archive with slots shows that a real issue was opened, not an empty one under a
            // correct caption.
            EXPECT_GT(reader.session()->magazine.archive->slotCount(), 0);
            EXPECT_EQ(reader.stop(), 0);
        }
    }
}

// The host reads archives; the reader decides which issue of one opens.
TEST(ReaderPath, AnArchiveOpensItsFirstIssueInShelfOrderAndAPathMayNameAMember) {
    TempDir dir;
    // Not a real archive: the bytes only have to fail as an issue. What is "inside" comes from the
    // host's tables, so the reader is tested without any unpacking.
    const std::string zip = write(dir / "x.zip", text("PK, as far as the reader knows")).string();
    // The issues differ in their title alone, so the caption tells which one was opened.
    const auto titled = [](const char* title) {
        Issue issue;
        issue.title = text(std::string(title) + "\r\n");
        return issue.build();
    };
    const std::string zp10 = zip + "/zp10.exe", zp05 = zip + "/zp05/zp05.exe",
                      special = zip + "/zp04.exe", junk = zip + "/zp00.exe";
    const std::string issueFile =
        writeIssue(dir);  // an issue, which the host also calls an archive
    using Kind = Host::PathKind;
    struct Case {
        const char* name;
        std::string path;
        Kind kind;
        int code;  // -1: the reader runs
        std::vector<std::string> calls;
        const char* caption;
    };
    // The order follows the titles, not the file names: by name zp04.exe would come first, but its
    // title "Special" has no number and goes last. Of the numbered ones 5 comes before 10,
    // compared as numbers, since as text "10" would come first. This takes a read of all four
    // members, including the junk that is then dropped, and the chosen one is not read a second
    // time.
    const std::vector<Case> cases = {
        {"the first in shelf order: 5 before 10, numbered before unnumbered",
         zip,
         Kind::File,
         -1,
         {readIssue(zip), "find in archive " + zip + "/zp*.exe", readIssue(junk), readIssue(zp10),
          readIssue(zp05), readIssue(special), "open display", "caption",
          "find " + zip + "/zp05/zp*.xm", readModule(zip + "/zp05/zp05.xm"),
          "music " + zip + "/zp05/zp05.xm"},
         "Zephyrine 5."},
        {"a member named on the command line; its module beside it in the archive",
         zp10,
         Kind::File,
         -1,
         {readIssue(zp10), "open display", "caption", "find " + zip + "/zp*.xm",
          readModule(zip + "/zp05.xm"), "music " + zip + "/zp05.xm"},
         "Zephyrine 10."},
        {"a member that is not there (the host calls it a file): a box, never another issue",
         zip + "/zp99.exe",
         Kind::File,
         1,
         {readIssue(zip + "/zp99.exe"),
          "box (default) / " + zip + "/zp99.exe: not a ZP*.exe issue! :( / 16"},
         ""},
        {"an issue is an issue, even when it is an archive too",
         issueFile,
         Kind::File,
         -1,
         {readIssue(issueFile), "open display", "caption",
          "find " + dir.path().string() + "/zp*.xm", readModule(dir.path().string() + "/zp05.xm"),
          "music " + dir.path().string() + "/zp05.xm"},
         "Zephyrine 7."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderRun run;
        run.host.paths = {{c.path, c.kind}};
        // A bare name, joined to whichever folder the issue is in. For zp05/zp05.exe that is the
        // inner folder, for zp10.exe the top of the archive.
        run.host.modules = {"zp05.xm"};
        // The members are listed out of order on purpose of the sorting check, junk first and 10
        // before 5. The plain issue file also has an entry here, so opening it as an archive would
        // show up as a wrong caption.
        run.host.archives = {{zip, {junk, zp10, zp05, special}}, {issueFile, {zp10}}};
        run.host.members = {{zp10, titled("Zephyrine 10.")},
                            {zp05, titled("Zephyrine 5.")},
                            {special, titled("Special")},
                            {junk, text("not an issue")}};
        run.host.unreadable = {zip + "/zp99.exe"};
        Reader reader(run.host, run.keys, run.quit);
        const std::optional<int> code = reader.start("", c.path);
        EXPECT_EQ(code.value_or(-1), c.code);
        EXPECT_EQ(run.host.calls, c.calls);
        // Stays empty in the failing case, because the caption is set only after the display has
        // opened.
        EXPECT_EQ(run.host.caption, c.caption);
    }
    // An archive without an issue says what a file that is none says.
    ReaderRun run;
    run.host.paths = {{zip, Kind::File}};
    run.host.archives = {{zip, {junk}}};
    run.host.members = {{junk, text("not an issue")}};
    Reader reader(run.host, run.keys, run.quit);
    // The archive is recognised, but its one member is no issue, so start ends with 1 as it does
    // for a plain text file.
    EXPECT_EQ(reader.start("", zip), 1);
    EXPECT_EQ(run.host.calls.back(), "box (default) / " + zip + ": not a ZP*.exe issue! :( / 16");
}

TEST(ReaderPath, TheKeywordCheckComesFirst) {
    TempDir dir;
    ReaderRun run;
    const std::string issue = writeIssue(dir);
    run.host.paths = {{issue, Host::PathKind::File}};
    Reader reader(run.host, run.keys, run.quit);
    // The path is valid and would open; the keyword at the end of the text wins before the path is
    // even looked at.
    EXPECT_EQ(reader.start(issue + " tulp", issue), 1);
    ASSERT_EQ(run.host.calls.size(), 1u);
    // rfind with position 0 matches only at the start, so this checks the beginning of the box and
    // leaves the rest of its text open.
    EXPECT_EQ(run.host.calls[0].rfind("box A portoloid alapos. / You're", 0), 0u);
}

// A reader on an issue with a three-page article (item 6) and a picture-less contents.
struct DesktopRun : ReaderRun {
    TempDir dir;
    // Declared last, so it is destroyed first, while the host, keys and quit flag in the base
    // still exist.
    std::unique_ptr<Reader> reader;

    DesktopRun() {
        Issue issue;
        issue.contents = crlfLines({contentsLine("Long", 6), contentsLine("Short", 7)});
        std::vector<std::string> lines;
        // Fifty lines fill three pages, numbered 0 to 2, which the page tests count on.
        for (int i = 0; i < 50; ++i) lines.push_back("line " + std::to_string(i));
        issue.extra = {crlfLines(lines), crlfLines({"short"})};
        host.issues = {write(dir / "zp07.exe", issue.build()).string()};
        host.modules = {"zp07.xm"};
        reader = std::make_unique<Reader>(host, keys, quit);
        // ASSERT_ macros return from the function and cannot be used in a constructor, so a
        // failure here is reported but does not stop the test.
        EXPECT_FALSE(reader->start("").has_value());
    }
    // Presses one key and runs passes until the screen is drawn.
    void press(int key) {
        // Two passes are needed: the first takes the key and marks the screen for drawing, the
        // second draws it.
        host.keyPresses.push_back(key);
        reader->frame();
        reader->frame();
    }
    // A click of `button` (kVkPointerPrimary, ...) at `point` on the frame.
    void click(int button, std::optional<ScreenPoint> point) {
        // Also stays for later presses. Passing no point clears the one from the click before.
        host.point = point;
        press(button);
    }
    // Valid between start and stop only; outside that the session pointer is null.
    ReaderSession& s() { return *reader->session(); }
    // Returns a copy, so a picture taken now can be compared after later passes have drawn over
    // the buffer.
    std::vector<uint32_t> screen() {
        const std::span<const uint32_t> pixels = s().screen.pixels();
        return {pixels.begin(), pixels.end()};
    }
};

TEST(ReaderKeys, PageKeysTurnArticlePagesAsLeftAndRightDo) {
    struct Case {
        std::vector<int> keys;  // after opening the article
        int32_t page;
    };
    // Pages count from 0. Two wheel steps down and one up go 0, 1, 2, 1; End goes to 2, and
    // PageDown there stays at 2 instead of wrapping round or leaving the article.
    const std::vector<Case> cases = {
        {{kVkPageDown}, 1},
        {{kVkSpace, kVkSpace}, 2},
        {{kVkWheelDown, kVkWheelDown, kVkWheelUp}, 1},
        {{kVkRight, kVkPageUp}, 0},
        {{kVkSpace, kVkBack}, 0},
        {{kVkEnd}, 2},
        {{kVkEnd, kVkPageDown}, 2},  // no page after the last, as with Right
        {{kVkEnd, kVkHome}, 0},
    };
    for (const Case& c : cases) {
        // A new reader for each case, so the count starts at page 0.
        DesktopRun run;
        // The first Return leaves the title, the second opens the line selected at the start,
        // "Long".
        run.press(kVkReturn);
        run.press(kVkReturn);
        ASSERT_EQ(run.s().navigation.state, ReaderState::Article);
        for (const int key : c.keys) run.press(key);
        EXPECT_EQ(run.s().navigation.articlePage, c.page)
            << c.keys.size() << " keys from " << c.keys[0];
        EXPECT_EQ(run.s().navigation.state, ReaderState::Article);
    }
}

// A press reaches the navigation by its action, converted once at the host:
// PageDown's NextPage, given without any key-table entry, still turns the
// article's page, and the entry PageDown has never meets the navigation.
TEST(ReaderKeys, APageKeyReachesTheNavigationByItsAction) {
    DesktopRun run;
    run.press(kVkReturn);
    run.press(kVkReturn);
    ASSERT_EQ(run.s().navigation.state, ReaderState::Article);
    // Key code 0 with the action NextPage: if the navigation still went by key codes, the page
    // would stay at 0. One pass is enough, because the page number changes before the drawing.
    run.host.inputs = {{InputEvent::Kind::Press, ::Action::NextPage, 0}};
    run.reader->frame();
    EXPECT_EQ(run.s().navigation.articlePage, 1);
    run.host.inputs = {{InputEvent::Kind::Press, ::Action::NextPage, kVkPageDown}};
    run.reader->frame();
    EXPECT_EQ(run.s().navigation.articlePage, 2);
    // The event carried PageDown's code, but its table entry was not set, so no later pass can
    // take it as a second press.
    EXPECT_EQ(run.keys[kVkPageDown], 0);
    EXPECT_EQ(run.reader->mode(), VisibleMode::Article);
}

TEST(ReaderKeys, TheWheelMovesTheContentsSelectionAndPageKeysDoNothingThere) {
    DesktopRun run;
    run.press(kVkReturn);
    // Kept as the reference, since the test does not depend on which line number the selection
    // starts at.
    const int32_t first = run.s().navigation.selectedLine;
    run.press(kVkWheelDown);
    EXPECT_GT(run.s().navigation.selectedLine, first);
    run.press(kVkWheelUp);
    EXPECT_EQ(run.s().navigation.selectedLine, first);
    // Keys that turn pages in an article must neither move the selection nor open anything here.
    for (const int key : {kVkPageDown, kVkSpace, kVkEnd}) run.press(key);
    EXPECT_EQ(run.s().navigation.selectedLine, first);
    EXPECT_EQ(run.s().navigation.state, ReaderState::Contents);
}

// Clicks give the screens their keys give. The contents lines are 16 pixels
// high from y 82: "Long" (item 6, three pages) on line 0, "Short" on line 1.
TEST(ReaderPointer, ClicksShowWhatTheirKeysShow) {
    const ScreenPoint longLine{100, 90}, shortLine{100, 106};
    // Ten pixels from either edge of the 640 wide frame. Which half was hit decides between Left
    // and Right in an article.
    const ScreenPoint leftHalf{10, 300}, rightHalf{630, 300};
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::optional<ScreenPoint>>> clicks;
        std::vector<int> keys;
    };
    const std::vector<Case> cases = {
        {"the title, anywhere", {{kVkPointerPrimary, std::nullopt}}, {kVkReturn}},
        {"a contents line",
         {{kVkPointerPrimary, leftHalf}, {kVkPointerPrimary, shortLine}},
         {kVkReturn, kVkDown, kVkReturn}},
        {"the right half, twice, then the left",
         {{kVkPointerPrimary, leftHalf},
          {kVkPointerPrimary, longLine},
          {kVkPointerPrimary, rightHalf},
          {kVkPointerPrimary, rightHalf},
          {kVkPointerPrimary, leftHalf}},
         {kVkReturn, kVkReturn, kVkRight, kVkRight, kVkLeft}},
        {"the right button on an article",
         {{kVkPointerPrimary, leftHalf},
          {kVkPointerPrimary, longLine},
          {kVkPointerSecondary, std::nullopt}},
         {kVkReturn, kVkReturn, kVkEscape}},
        {"the back button, then a click on the first line",
         {{kVkPointerPrimary, leftHalf},
          {kVkPointerPrimary, shortLine},
          {kVkPointerBack, rightHalf},
          {kVkPointerPrimary, longLine}},
         {kVkReturn, kVkDown, kVkReturn, kVkEscape, kVkUp, kVkReturn}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two readers on equal issues, one driven by clicks and one by keys, so no expected page
        // or line has to be written down.
        DesktopRun clicked, keyed;
        for (const auto& [button, point] : c.clicks) clicked.click(button, point);
        for (const int key : c.keys) keyed.press(key);
        EXPECT_EQ(clicked.s().navigation.state, keyed.s().navigation.state);
        EXPECT_EQ(clicked.s().navigation.articlePage, keyed.s().navigation.articlePage);
        EXPECT_EQ(clicked.s().navigation.selectedLine, keyed.s().navigation.selectedLine);
        // Compares the drawn pixels as well, so a wrong highlight fails even when state, page and
        // line agree.
        EXPECT_TRUE(clicked.screen() == keyed.screen());
    }
}

TEST(ReaderPointer, TheOtherButtonsNeverQuitAndClicksBesideTheLinesDoNothing) {
    DesktopRun run;
    // On the title and on the contents, Escape's way back would leave the reader, so these buttons
    // must not act as Escape does in an article.
    run.click(kVkPointerSecondary, ScreenPoint{100, 90});
    run.click(kVkPointerBack, std::nullopt);
    EXPECT_EQ(run.s().navigation.state, ReaderState::Title);
    // The point lies on a contents line, but the title is showing: the click moves on one screen
    // and does not open "Long" as well.
    run.click(kVkPointerPrimary, ScreenPoint{100, 90});
    ASSERT_EQ(run.s().navigation.state, ReaderState::Contents);
    const std::vector<uint32_t> contents = run.screen();
    for (const std::optional<ScreenPoint> point :
         {std::optional<ScreenPoint>{}, std::optional{ScreenPoint{100, 10}},
          std::optional{ScreenPoint{100, 82 + 16 * 2}}, std::optional{ScreenPoint{400, 90}}}) {
        run.click(kVkPointerPrimary, point);
    }
    run.click(kVkPointerSecondary, ScreenPoint{100, 90});
    run.click(kVkPointerBack, ScreenPoint{100, 90});
    EXPECT_EQ(run.s().navigation.state, ReaderState::Contents);
    EXPECT_EQ(run.quit, 0);
    EXPECT_TRUE(run.screen() == contents);
    // No button is left in the key table for a later key to meet.
    EXPECT_EQ(
        run.keys[kVkPointerPrimary] + run.keys[kVkPointerSecondary] + run.keys[kVkPointerBack], 0);
}

TEST(ReaderPointer, AClickClosesTheKeyReferenceAndDoesNothingElse) {
    DesktopRun run;
    run.press(kVkReturn);
    // The frame as presented, taken before the key reference covers it.
    const std::vector<uint8_t> shown = run.host.frame;
    run.press(kVkF1);
    ASSERT_TRUE(run.reader->helpShown());
    run.click(kVkPointerPrimary, ScreenPoint{100, 90});  // on "Long"
    EXPECT_FALSE(run.reader->helpShown());
    EXPECT_EQ(run.s().navigation.state, ReaderState::Contents);
    // Equal bytes show that the overlay is gone from the host's frame, and that the click did not
    // open the line under it.
    EXPECT_EQ(run.host.frame, shown);
}

TEST(ReaderIdle, PresentsOnlyWhatChangedAndWaitsOnlyWithNothingToDraw) {
    DesktopRun run;
    // Must be off for the counts below, or unchanged frames would be presented again.
    run.host.repaintAlways = false;
    run.reader->frame();  // the title is drawn and shown
    EXPECT_EQ(run.host.presented, 1);
    EXPECT_EQ(run.host.waits, 1);
    // Five passes add five waits to the one before, 1 + 5 = 6, and present nothing.
    for (int i = 0; i < 5; ++i) run.reader->frame();  // a still page
    EXPECT_EQ(run.host.presented, 1);
    EXPECT_EQ(run.host.waits, 6);
    // The key's pass marks the screen dirty: no wait before the pass that draws it.
    run.host.keyPresses = {kVkReturn};
    run.reader->frame();
    EXPECT_EQ(run.host.waits, 6);
    // The pass that draws the contents: one more frame, and one more wait as nothing is left to
    // draw.
    run.reader->frame();
    EXPECT_EQ(run.host.presented, 2);
    EXPECT_EQ(run.host.waits, 7);
    // A host that must repaint gets the unchanged frame again.
    run.host.repaintAlways = true;
    run.reader->frame();
    EXPECT_EQ(run.host.presented, 3);
}

TEST(ReaderKeys, F12SavesTheScreenAsRenderWouldAndSSaysWhatItWrote) {
    DesktopRun run;
    run.host.taken = {"zp_shot_002.png"};  // a file of that name is there already
    run.press(kVkReturn);
    run.press(kVkReturn);
    run.press(kVkF12);
    run.press(kVkF12);
    // Encoded from the reader's own pixels, not from the host's frame, so the saved picture does
    // not depend on the host's pixel layout.
    const std::vector<uint8_t> png =
        encodeRgbPng(run.s().screen.pixels(), kScreenWidth, kScreenHeight);
    ASSERT_FALSE(png.empty());
    // The first shot takes 001. The second skips 002, which is taken, and goes to 003 without
    // overwriting anything.
    EXPECT_EQ(run.host.saved["zp_shot_001.png"], png);
    EXPECT_EQ(run.host.saved["zp_shot_003.png"], png);
    run.press(kVkS);
    // Set after the first article is saved, so one run shows both a success and a failure.
    run.host.unsaveable = {"cikk_007.txt"};
    run.press(kVkEscape);
    run.press(kVkDown);
    run.press(kVkReturn);
    run.press(kVkS);
    std::vector<std::string> article;
    for (int i = 0; i < 50; ++i) article.push_back("line " + std::to_string(i));
    // The file has the article's lines with their CRLF ends, and the name takes the item number
    // filled up to three digits.
    EXPECT_EQ(run.host.saved["cikk_006.txt"], crlfLines(article));
    EXPECT_FALSE(run.host.saved.contains("cikk_007.txt"));
    EXPECT_EQ(run.host.notices,
              (std::vector<std::string>{"Saved zp_shot_001.png", "Saved zp_shot_003.png",
                                        "Saved cikk_006.txt", "Could not save cikk_007.txt"}));
}

TEST(ReaderKeys, F12WithEveryNumberTakenSavesNothingAndSaysSo) {
    DesktopRun run;
    // Fills the whole three-digit range, 001 to 999, so the search for a free number has to give
    // up and not go on to a fourth digit.
    for (int number = 1; number <= 999; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "zp_shot_%03d.png", number);
        run.host.taken.insert(name);
    }
    run.press(kVkF12);
    EXPECT_TRUE(run.host.saved.empty());
    EXPECT_EQ(run.host.notices,
              (std::vector<std::string>{"Could not save zp_shot_NNN.png: all numbers taken"}));
}

// giflib's line reaches the host as the reader wrote it on stderr; the picture
// shows as far as it decoded.
TEST(ReaderKeys, APictureThatFailsToDecodeGivesTheHostGiflibsLine) {
    TempDir dir;
    ReaderRun run;
    Issue issue;
    // Item 506 shows slot 6 as a picture, where item 6 would show the same slot as an article.
    issue.contents = crlfLines({contentsLine("Picture", 506)});
    issue.extra = {text("no picture here")};  // slot 6
    run.host.issues = {write(dir / "zp07.exe", issue.build()).string()};
    Reader reader(run.host, run.keys, run.quit);
    ASSERT_FALSE(reader.start("").has_value());
    // First to the contents, then to the picture, with two passes per key so that the decoding and
    // drawing have run before the checks.
    for (const int key : {kVkReturn, kVkReturn}) {
        run.host.keyPresses.push_back(key);
        reader.frame();
        reader.frame();
    }
    // A failed decode does not send the reader back: the picture screen stays, and the host gets
    // the message.
    EXPECT_EQ(reader.session()->navigation.state, ReaderState::Picture);
    EXPECT_EQ(run.host.diagnostics, "\nGIF-LIB error: Data is not in GIF format.\n");
}

TEST(ReaderKeys, F1ShowsTheKeysOverACopyAndAnyKeyClosesIt) {
    DesktopRun run;
    run.press(kVkReturn);
    // A copy of the reader's own pixels, to be compared while the key reference is showing.
    const std::vector<uint32_t> screen(run.s().screen.framebuffer.get(),
                                       run.s().screen.framebuffer.get() + kScreenPixels);
    const std::vector<uint8_t> shown = run.host.frame;
    run.press(kVkF1);
    EXPECT_TRUE(run.reader->helpShown());
    // The framebuffer is unchanged while the host's frame differs, so the overlay was drawn on a
    // copy. That is why closing it can bring back the exact picture.
    EXPECT_TRUE(std::equal(screen.begin(), screen.end(), run.s().screen.framebuffer.get()));
    EXPECT_NE(run.host.frame, shown);
    // The key that closes it does nothing else: Escape would quit here.
    run.press(kVkEscape);
    EXPECT_FALSE(run.reader->helpShown());
    EXPECT_EQ(run.quit, 0);
    EXPECT_EQ(run.host.frame, shown);
}

TEST(ReaderKeys, MMutesAndUnmutesTheMusic) {
    DesktopRun run;
    run.press(kVkM);
    run.press(kVkM);
    // The same key switches back and forth: the first press passes true, the second false, both
    // with the handle startMusic returned.
    EXPECT_EQ(run.host.mutes, (std::vector<bool>{true, false}));
    EXPECT_EQ(run.host.calls.back(), "mute 7");
    EXPECT_EQ(run.s().navigation.state, ReaderState::Title);  // M is no navigation key
}

// The text in a code page's bytes; every character must be in it.
std::string encodedIn(const CodePageTable& page, const char* utf8) {
    // value() throws when the text is no valid UTF-8 or the page lacks a character, so a bad
    // sample stops the test instead of passing as wrong bytes.
    const std::u32string text = decodeUtf8(utf8).value();
    std::string bytes;
    for (const char32_t c : text) bytes += static_cast<char>(page.fromUnicode(c).value());
    return bytes;
}

// The caption is the title in the code page the issue is written in, judged
// from its font and texts; the host gets UTF-8.
TEST(ReaderCodePage, TheCaptionIsTheTitleInTheIssuesOwnCodePage) {
    const char* const title = "\u0150szi sz\u00E1m \u0151 \u0171";  // Őszi szám ő ű
    const char* const article =
        "\u0150szi levelek hullanak, a gy\u0171jt\u0151 f\u00FCzet\u00E9be \u00EDr. "
        "K\u0151m\u0171ves, t\u0171zolt\u00F3, sz\u0151l\u0151, \u00C1LL\u00D3 \u00DAJS\u00C1G.";
    // The same words are written in two code pages. The reader is not told which, so both captions
    // come out right only if it picks the page from the issue itself.
    for (const char* name : {"cp852", "cwi2"}) {
        const CodePageTable& page = *CodePageTable::known(name);
        TempDir dir;
        ReaderRun run;
        Issue issue;
        // The glyphs are arranged for this code page, giving the reader a font that agrees with
        // the texts.
        const std::array<uint8_t, 4096> font = starterFontIn(page);
        issue.fontBytes.assign(font.begin(), font.end());
        issue.title = text(encodedIn(page, title) + "\r\n");
        issue.contents = crlfLines({contentsLine(encodedIn(page, title), 6)});
        issue.extra = {crlfLines({encodedIn(page, article), encodedIn(page, article)})};
        run.host.issues = {write(dir / "zp07.exe", issue.build()).string()};
        Reader reader(run.host, run.keys, run.quit);
        ASSERT_FALSE(reader.start("").has_value()) << name;
        // The expected title is UTF-8 while the issue holds one byte per character, so equality
        // means that the bytes were decoded with the right page.
        EXPECT_EQ(run.host.caption, title) << name;
        // Copied text is decoded the same way.
        run.host.keyPresses.push_back(kVkCopy);
        reader.frame();
        EXPECT_EQ(run.host.clipboard, (std::vector<std::string>{title})) << name;
    }
}

// Ctrl+C on each screen: what reaches the clipboard, and what the caption says.
TEST(ReaderKeys, CtrlCCopiesTheTextOfTheScreenShown) {
    TempDir dir;
    ReaderRun run;
    Issue issue;
    issue.title = text("Zephyrine 7.\r\n");
    issue.contents =
        crlfLines({"   Contents", contentsLine("Caf\x82 news", 6), contentsLine("A picture", 507)});
    issue.extra = {crlfLines({"First line", "caf\x82 au lait", "", "last"}),
                   text("no picture here")};  // slots 6 and 7
    run.host.issues = {write(dir / "zp07.exe", issue.build()).string()};
    Reader reader(run.host, run.keys, run.quit);
    ASSERT_FALSE(reader.start("").has_value());
    const auto press = [&](int key) {
        run.host.keyPresses.push_back(key);
        reader.frame();
        reader.frame();
    };
    // One pass is enough, as copying changes no screen. The table entry has to be 0 afterwards, or
    // the next pass would copy again.
    const auto copy = [&] {
        run.host.keyPresses.push_back(kVkCopy);
        reader.frame();
        EXPECT_EQ(run.keys[kVkCopy], 0);  // once per press
    };
    // The cases run in order on one reader, each starting on the screen the one before left, so
    // they cannot be reordered. Copied contents drop the item numbers and use plain \n line ends,
    // and a picture gives its contents line, as it has no text of its own.
    const struct {
        std::vector<int> keys;  // from the screen before
        ReaderState state;
        const char* clipboard;
        const char* notice;
    } cases[] = {
        {{}, ReaderState::Title, "Zephyrine 7.", "Copied the title"},
        {{kVkReturn},
         ReaderState::Contents,
         "   Contents\nCaf\u00E9 news\nA picture\n",
         "Copied the contents"},
        {{kVkReturn},
         ReaderState::Article,
         "First line\ncaf\u00E9 au lait\n\nlast\n\n",
         "Copied article 6"},
        {{kVkEscape, kVkDown, kVkReturn},
         ReaderState::Picture,
         "A picture",
         "Copied the title of picture 507"},
    };
    for (const auto& c : cases) {
        for (const int key : c.keys) press(key);
        ASSERT_EQ(reader.session()->navigation.state, c.state) << c.notice;
        copy();
        // back() on an empty list is undefined, so a copy that did not arrive stops the test here.
        ASSERT_FALSE(run.host.clipboard.empty());
        EXPECT_EQ(run.host.clipboard.back(), c.clipboard);
        EXPECT_EQ(run.host.notices.back(), c.notice);
    }
    // One entry per case, four in all: a press that copied twice would pass the checks on back()
    // but not this one.
    EXPECT_EQ(run.host.clipboard.size(), std::size(cases));
    // A host without a clipboard: the caption says so.
    run.host.clipboardWorks = false;
    // Still on the picture. The text is refused, and the notice must name the same thing as the
    // successful one did.
    copy();
    EXPECT_EQ(run.host.notices.back(), "Could not copy the title of picture 507");
}

}  // namespace
