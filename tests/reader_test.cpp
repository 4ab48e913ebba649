#include "app/reader.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "common/keys.h"
#include "magazine/magazine.h"
#include "support/fixtures.h"

using namespace fixtures;

namespace {

// A host that records every call in order and replays a script of key presses,
// one per pump, so the lifecycle can be checked without a window.
class RecordingHost final : public Host {
  public:
    std::vector<std::string> calls;
    std::vector<std::string> issues;   // what a "zp*.exe" search returns
    std::vector<std::string> modules;  // what a "zp*.xm" search returns
    bool windowShows = true;
    uint32_t musicHandle = 7;
    std::deque<int> keyPresses;  // virtual-key codes, one pressed per pump
    std::string caption;
    int presented = 0;
    std::vector<uint8_t> frame = std::vector<uint8_t>(4 * 640 * 480);  // what was presented

    std::vector<std::string> findFiles(std::string_view pattern) override {
        calls.push_back("find " + std::string(pattern));
        return pattern == "zp*.exe" ? issues : modules;
    }
    void showMessageBox(const char* text, const char* caption, uint32_t style) override {
        calls.push_back("box " + std::string(caption ? caption : "(default)") + " / " + text +
                        " / " + std::to_string(style));
    }
    bool openDisplay(KeyTable keys) override {
        calls.push_back("open display");
        clearKeys(keys);
        return windowShows;
    }
    void setCaption(const char* title) override {
        calls.push_back("caption");
        caption = title;
    }
    void pumpEvents(KeyTable keys, int32_t&) override {
        if (keyPresses.empty()) return;
        keys[keyPresses.front()] = 1;
        keyPresses.pop_front();
    }
    std::optional<FrameTarget> beginFrame() override {
        return FrameTarget{frame, 4 * 640, PixelLayout::Rgba32};
    }
    void endFrame() override { ++presented; }
    void closeDisplay() override { calls.push_back("close display"); }
    uint32_t startMusic(const std::string& file) override {
        calls.push_back("music " + file);
        return musicHandle;
    }
    void stopMusic(uint32_t handle) override {
        calls.push_back("stop music " + std::to_string(handle));
    }
};

struct ReaderRun {
    std::array<uint8_t, 256> keys{};
    int32_t quit = 0;
    RecordingHost host;
};

std::string writeIssue(const TempDir& dir) {
    Issue issue;
    issue.contents = crlfLines({contentsLine("First", 6)});
    issue.extra = {crlfLines({"text"})};
    return write(dir / "zp07.exe", issue.build()).string();
}

TEST(Reader, KeywordShowsItsBoxAndEndsBeforeAnythingElse) {
    ReaderRun run;
    Reader reader(run.host, run.keys, run.quit);
    EXPECT_EQ(reader.run("x /help"), 1);
    EXPECT_EQ(run.host.calls,
              (std::vector<std::string>{"box A portoloid alapos. / Type /h for real help!! / 48"}));
}

TEST(Reader, NoIssueShowsTheErrorBoxWithTheDefaultCaption) {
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
    run.host.issues = {"zp_w32.exe", writeIssue(dir)};
    run.host.modules = {"zp07.xm", "zp08.xm"};
    run.host.keyPresses = {kVkReturn, kVkEscape};  // title -> contents -> quit
    Reader reader(run.host, run.keys, run.quit);
    EXPECT_EQ(reader.run(""), 0);
    EXPECT_EQ(run.host.calls,
              (std::vector<std::string>{"find zp*.exe", "open display", "caption", "find zp*.xm",
                                        "music zp07.xm", "stop music 7", "close display"}));
    EXPECT_EQ(run.host.caption, "Zephyrine 7.");
    // One pass per key, and the pass in which Escape quits still presents.
    EXPECT_EQ(run.host.presented, 2);
    EXPECT_EQ(run.quit, 1);
    EXPECT_EQ(reader.magazine(), nullptr);
}

TEST(Reader, FrameDrivenFromOutsideDrawsEachKeyInTheNextPass) {
    TempDir dir;
    ReaderRun run;
    run.host.issues = {writeIssue(dir)};
    Reader reader(run.host, run.keys, run.quit);
    ASSERT_FALSE(reader.start("").has_value());
    ASSERT_TRUE(reader.running());
    reader.frame();  // draws the title screen: the background serves, all colour 1
    EXPECT_EQ(reader.magazine()->state, ReaderState::Title);
    // The host's frame holds it in the host's layout: 6-bit (1, 0, 62) times 4.
    EXPECT_EQ(std::vector<uint8_t>(run.host.frame.begin(), run.host.frame.begin() + 4),
              (std::vector<uint8_t>{4, 0, 248, 255}));
    run.host.keyPresses = {kVkReturn};
    reader.frame();
    EXPECT_EQ(reader.magazine()->state, ReaderState::Contents);
    EXPECT_EQ(reader.magazine()->dirty, 1);  // drawn in the next pass
    reader.frame();
    EXPECT_EQ(reader.magazine()->dirty, 0);
    EXPECT_TRUE(reader.running());
    EXPECT_EQ(reader.stop(), 0);
    EXPECT_FALSE(reader.running());
    // No module found: no music was started, so none is stopped with a handle.
    EXPECT_EQ(run.host.calls.back(), "close display");
    EXPECT_EQ(run.host.calls[run.host.calls.size() - 2], "stop music 0");
}

TEST(Reader, WithoutAWindowTheRunEndsAtOnceWithOne) {
    TempDir dir;
    ReaderRun run;
    run.host.issues = {writeIssue(dir)};
    run.host.modules = {"zp07.xm"};
    run.host.windowShows = false;
    Reader reader(run.host, run.keys, run.quit);
    EXPECT_EQ(reader.run(""), 1);
    EXPECT_EQ(run.host.calls,
              (std::vector<std::string>{"find zp*.exe", "open display", "close display"}));
    EXPECT_EQ(run.host.presented, 0);
}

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

}  // namespace
