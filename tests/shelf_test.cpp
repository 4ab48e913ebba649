// The shelf: which files it looks at, its keys, and the reader's run on it:
// opening an issue, coming back, and reading on where it was left.
#include "app/shelf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/navigation.h"
#include "app/reader.h"
#include "app/reader_session.h"
#include "app/shelf_candidates.h"
#include "app/shelf_run.h"
#include "archives/issue_source.h"
#include "common/content_key.h"
#include "common/keys.h"
#include "common/regular_file.h"
#include "platform/file_lock.h"
#include "platform/state_folder.h"
#include "support/fixtures.h"
#include "support/reader_fixture.h"

using namespace fixtures;

namespace {

// A host over a real folder, with the state files in memory and the keys from a script.
class ShelfDiskHost final : public Host {
  public:
    std::vector<std::string> calls;
    std::deque<int> keyPresses;
    std::string caption;
    std::optional<std::string> positions;  // the state file; none: missing
    bool positionsUnreadable = false;
    bool asideWorks = true;
    std::vector<std::string> asides;  // reasons
    int writes = 0;
    std::optional<ScreenPoint> point;        // where the pointer was let go
    std::optional<StateFolder> stateFolder;  // when set, the state files are there
    int64_t now = 0;                         // the clock

    // The files through the source every host reads issues from.
    IssueSource source;

    std::vector<std::string> findFiles(std::string_view pattern) override {
        return source.findFilesIn(".", pattern);
    }
    std::vector<std::string> findFilesIn(const std::string& folder,
                                         std::string_view pattern) override {
        return source.findFilesIn(folder, pattern);
    }
    PathKind pathKind(const std::string& path) override { return source.pathKind(path); }
    ArchiveIssues issuesInArchive(const std::string& path) override {
        return source.issuesIn(path);
    }
    std::optional<std::vector<uint8_t>> readRegularFile(const std::string& path,
                                                        int64_t maxBytes) override {
        return source.read(path, maxBytes).bytes;
    }
    void showMessageBox(const char* text, const char*, uint32_t) override {
        calls.push_back(std::string("box ") + text);
    }
    bool openDisplay(KeyTable keys) override {
        clearKeys(keys);
        calls.push_back("open display");
        return true;
    }
    void setCaption(const char* title) override {
        caption = title;
        calls.push_back("caption " + caption);
    }
    InputEvent pumpEvents(int32_t&) override {
        if (keyPresses.empty()) return {};
        InputEvent input = InputEvent::ofKey(keyPresses.front(), true);
        input.point = point;
        keyPresses.pop_front();
        return input;
    }
    std::optional<FrameTarget> beginFrame() override { return std::nullopt; }
    void endFrame() override {}
    void closeDisplay() override { calls.push_back("close display"); }
    uint32_t startMusic(std::span<const uint8_t> module) override {
        calls.push_back("music " + std::string(module.begin(), module.end()));
        return 3;
    }
    void stopMusic(uint32_t handle) override {
        calls.push_back("stop music " + std::to_string(handle));
    }
    bool saveFile(const std::string&, std::span<const uint8_t>) override { return false; }
    StateFile readStateFile(std::string_view name, int64_t maxBytes) override {
        if (stateFolder) return stateFolder->read(name, maxBytes);
        EXPECT_EQ(name, "positions.json");
        if (positionsUnreadable) return {StateFile::Outcome::Unreadable, {}, "Permission denied"};
        if (!positions) return {};
        return {StateFile::Outcome::Read, {positions->begin(), positions->end()}, {}};
    }
    StateUpdate updateStateFile(std::string_view name, int64_t maxBytes,
                                const StateMerger& merge) override {
        ++writes;
        if (stateFolder) return stateFolder->update(name, maxBytes, merge);
        const StateMerge merged = merge(readStateFile(name, maxBytes));
        if (!merged.bytes) return StateUpdate::NotWritten;
        positions = std::string(merged.bytes->begin(), merged.bytes->end());
        return StateUpdate::Written;
    }
    int64_t unixTimeMs() override { return now; }
    bool setStateFileAside(std::string_view, std::string_view reason) override {
        asides.emplace_back(reason);
        if (asideWorks) positions.reset();
        return asideWorks;
    }
};

std::string contentKeyOfFile(const std::string& path) { return contentKey(fileBytes(path)); }

// Issue N of the reader's fixture, with its own title.
Bytes numberedIssue(int number) {
    Issue issue = readerIssue();
    issue.title = text("Zephyrine " + std::to_string(number) + ".\r\n");
    return issue.build();
}

// Runs frames until the script of keys is worked off, and one more that draws.
void runKeys(Reader& reader, ShelfDiskHost& host, std::initializer_list<int> keys) {
    for (const int key : keys) {
        host.keyPresses.push_back(key);
        reader.frame();
    }
    if (reader.running()) reader.frame();
}

struct ShelfFolder {
    TempDir dir;
    ShelfFolder() {
        write(dir / "zp10.exe", numberedIssue(10));
        write(dir / "zp2.exe", numberedIssue(2));
        write(dir / "ZP3.EXE", numberedIssue(3));
        write(dir / "zp04.exe", text("not an issue"));
        write(dir / "zp_w32.exe", text("the reader itself"));
        write(dir / "zp2.xm", text("module of zp2"));
        write(dir / "zp01.xm", text("first module"));
        std::filesystem::create_directory(dir / "sub");
        write(dir / "sub" / "zp1.exe", numberedIssue(1));
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
};

}  // namespace

TEST(ShelfCandidates, FolderMembersDirectlyInsideAndNamedFilesOnce) {
    ShelfFolder folder;
    ShelfDiskHost host;
    const std::string root = folder.dir.path().string();
    const std::vector<std::string> paths = {root, folder.path("sub/zp1.exe"), root,
                                            folder.path("notes.txt")};
    std::vector<std::string> names;
    for (const ShelfCandidate& candidate : gatherShelfCandidates(host, paths)) {
        names.push_back(candidate.name);
        EXPECT_EQ(std::filesystem::path(candidate.path).filename(), candidate.name);
    }
    // Not the reader's own file, nothing from sub/ unless named, each path once.
    EXPECT_EQ(names, (std::vector<std::string>{"zp04.exe", "zp10.exe", "zp2.exe", "ZP3.EXE",
                                               "zp1.exe", "notes.txt"}));
}

TEST(Shelf, LoadsTheIssuesInShelfOrderAndCountsTheRest) {
    ShelfFolder folder;
    ShelfDiskHost host;
    const std::vector<std::string> paths = {folder.dir.path().string(), folder.path("missing.exe")};
    const Shelf shelf = Shelf::load(host, gatherShelfCandidates(host, paths));
    std::vector<std::string> titles;
    for (const ShelfEntry& entry : shelf.entries) titles.push_back(entry.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Zephyrine 2.", "Zephyrine 3.", "Zephyrine 10."}));
    EXPECT_EQ(shelf.notIssues, 2);
    EXPECT_EQ(shelf.caption(), "Zephyrine shelf: 3 issues");
    EXPECT_EQ(shelf.footer(), "2 files are not issues");
    Shelf one;
    one.entries.resize(1);
    one.notIssues = 1;
    EXPECT_EQ(one.caption(), "Zephyrine shelf: 1 issue");
    EXPECT_EQ(one.footer(), "1 file is not an issue");
}

TEST(Shelf, KeysMoveTheSelectionAndScrollByRows) {
    // 14 entries: rows of 4, 4, 4 and 2; three rows show at a time.
    const struct {
        std::vector<int> keys;
        size_t selected;
        int32_t firstRow;
        Shelf::Step last;
    } cases[] = {
        {{}, 0, 0, Shelf::Step::None},
        {{kVkRight, kVkRight}, 2, 0, Shelf::Step::Moved},
        {{kVkLeft}, 0, 0, Shelf::Step::None},
        {{kVkRight, kVkLeft}, 0, 0, Shelf::Step::Moved},
        {{kVkDown}, 4, 0, Shelf::Step::Moved},
        {{kVkDown, kVkDown, kVkDown}, 12, 1, Shelf::Step::Moved},
        {{kVkRight, kVkRight, kVkRight, kVkDown, kVkDown, kVkDown}, 13, 1, Shelf::Step::Moved},
        {{kVkDown, kVkDown, kVkDown, kVkDown}, 12, 1, Shelf::Step::None},
        {{kVkDown, kVkDown, kVkDown, kVkUp, kVkUp, kVkUp}, 0, 0, Shelf::Step::Moved},
        {{kVkUp}, 0, 0, Shelf::Step::None},
        {{kVkWheelDown, kVkWheelDown}, 8, 0, Shelf::Step::Moved},
        {{kVkRight, kVkReturn}, 1, 0, Shelf::Step::Open},
        {{kVkEscape}, 0, 0, Shelf::Step::Quit},
    };
    for (const auto& c : cases) {
        Shelf shelf;
        shelf.entries.resize(14);
        std::array<uint8_t, 256> keys{};
        Shelf::Step step = Shelf::Step::None;
        for (const int key : c.keys) {
            keys[key] = 1;
            step = shelf.navigate(keys);
            EXPECT_EQ(std::count(keys.begin(), keys.end(), 1), 0);
        }
        EXPECT_EQ(shelf.selected, c.selected) << ::testing::PrintToString(c.keys);
        EXPECT_EQ(shelf.firstRow, c.firstRow) << ::testing::PrintToString(c.keys);
        EXPECT_EQ(step, c.last) << ::testing::PrintToString(c.keys);
    }
}

TEST(Shelf, AClickLandsOnTheEntryWhoseCellHoldsIt) {
    // Cells of 160 by 144 pixels from y = 12, four to a row, three rows shown.
    const struct {
        ScreenPoint point;
        int32_t firstRow;
        size_t count;
        std::optional<size_t> entry;
    } cases[] = {
        {{0, 12}, 0, 14, 0},
        {{639, 12 + 143}, 0, 14, 3},
        {{160, 12 + 144}, 0, 14, 5},
        {{320, 12 + 2 * 144 + 143}, 0, 14, 10},
        {{80, 20}, 1, 14, 4},                        // scrolled by a row
        {{400, 12 + 2 * 144}, 1, 14, std::nullopt},  // the last row holds 12 and 13 only
        {{480, 20}, 0, 3, std::nullopt},             // past the last entry of a short row
        {{80, 11}, 0, 14, std::nullopt},             // above the grid
        {{80, 12 + 3 * 144}, 0, 14, std::nullopt},   // the footer's line
        {{-1, 20}, 0, 14, std::nullopt},
        {{640, 20}, 0, 14, std::nullopt},
        {{80, 20}, 0, 0, std::nullopt},  // an empty shelf
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shelfEntryAt(c.point, c.firstRow, c.count), c.entry)
            << c.point.x << "," << c.point.y << " row " << c.firstRow;
    }
}

TEST(ShelfReader, AClickOpensTheIssueUnderItAndIsNotLeftForIt) {
    ShelfFolder folder;  // zp2, ZP3, zp10 in the first row
    ShelfDiskHost host;
    std::array<uint8_t, 256> keys{};
    int32_t quit = 0;
    Reader reader(host, keys, quit);
    const std::vector<std::string> paths = {folder.dir.path().string()};
    ASSERT_FALSE(reader.startShelf(paths));

    // Beside the last issue, under the grid, and the back button: nothing, and no quitting.
    for (const auto& [point, button] : {std::pair{ScreenPoint{560, 50}, kVkPointerPrimary},
                                        std::pair{ScreenPoint{80, 470}, kVkPointerPrimary},
                                        std::pair{ScreenPoint{80, 50}, kVkPointerSecondary},
                                        std::pair{ScreenPoint{80, 50}, kVkPointerBack}}) {
        host.point = point;
        runKeys(reader, host, {button});
        EXPECT_TRUE(reader.running());
        EXPECT_FALSE(reader.session());
        EXPECT_EQ(reader.shelf()->shelf.selected, 0u);
    }
    // A click on nothing is gone before Enter opens the issue: it stays at its title.
    host.point = ScreenPoint{560, 50};
    runKeys(reader, host, {kVkPointerPrimary, kVkReturn});
    ASSERT_TRUE(reader.session());
    EXPECT_EQ(host.caption, "Zephyrine 2.");
    EXPECT_EQ(reader.session()->navigation.state, ReaderState::Title);
    runKeys(reader, host, {kVkReturn, kVkEscape});  // back to the shelf

    host.point = ScreenPoint{2 * 160 + 80, 12 + 100};  // the third issue's title
    runKeys(reader, host, {kVkPointerPrimary});
    ASSERT_TRUE(reader.session());
    EXPECT_EQ(host.caption, "Zephyrine 10.");
    EXPECT_EQ(reader.session()->navigation.state, ReaderState::Title);
}

TEST(ShelfReader, OpensAnIssueWithItsOwnModuleAndEscapeComesBack) {
    ShelfFolder folder;
    ShelfDiskHost host;
    std::array<uint8_t, 256> keys{};
    int32_t quit = 0;
    Reader reader(host, keys, quit);
    const std::vector<std::string> paths = {folder.dir.path().string()};
    ASSERT_FALSE(reader.startShelf(paths));
    EXPECT_EQ(host.caption, "Zephyrine shelf: 3 issues");
    EXPECT_FALSE(reader.session());

    runKeys(reader, host, {kVkReturn});  // zp2 opens at its title, with zp2.xm
    ASSERT_TRUE(reader.session());
    EXPECT_EQ(host.caption, "Zephyrine 2.");
    EXPECT_EQ(reader.session()->navigation.state, ReaderState::Title);
    EXPECT_EQ(host.calls.back(), "music module of zp2");

    runKeys(reader, host, {kVkReturn, kVkEscape});  // title, contents, back to the shelf
    EXPECT_FALSE(reader.session());
    EXPECT_TRUE(reader.running());
    EXPECT_EQ(host.caption, "Zephyrine shelf: 3 issues");
    EXPECT_EQ(host.calls.back(), "caption Zephyrine shelf: 3 issues");
    EXPECT_EQ(host.calls[host.calls.size() - 2], "stop music 3");
    EXPECT_EQ(host.writes, 0);  // never past the contents: nothing to keep

    runKeys(reader, host, {kVkRight, kVkReturn});  // ZP3.EXE: no module of its name
    EXPECT_EQ(host.caption, "Zephyrine 3.");
    EXPECT_EQ(host.calls.back(), "music first module");
    runKeys(reader, host, {kVkReturn, kVkEscape, kVkEscape});  // out of it, then quit
    EXPECT_FALSE(reader.running());
    EXPECT_EQ(reader.stop(), 0);
}

TEST(ShelfReader, ReadsOnWhereItWasLeftAfterARestart) {
    ShelfFolder folder;
    ShelfDiskHost host;
    const std::vector<std::string> paths = {folder.dir.path().string()};
    {
        std::array<uint8_t, 256> keys{};
        int32_t quit = 0;
        Reader reader(host, keys, quit);
        ASSERT_FALSE(reader.startShelf(paths));
        // zp2: its contents, the long article (line 2, item 7), its second page.
        runKeys(reader, host, {kVkReturn, kVkReturn, kVkDown, kVkReturn, kVkRight});
        EXPECT_EQ(reader.session()->navigation.articlePage, 1);
        ASSERT_TRUE(host.positions);
        EXPECT_EQ(host.writes, 2);  // the article opened, then its page turned
        runKeys(reader, host, {kVkEscape, kVkDown, kVkEscape, kVkEscape});  // line 4, shelf, quit
        EXPECT_EQ(reader.stop(), 0);
    }
    EXPECT_EQ(host.writes, 3);  // the line changed too, kept on the way out
    EXPECT_NE(host.positions->find("\"item\": 7, \"page\": 1, \"line\": 4"), std::string::npos)
        << *host.positions;
    // Renamed, the issue keeps its place.
    std::filesystem::rename(folder.dir / "zp2.exe", folder.dir / "zp02-renamed.exe");

    std::array<uint8_t, 256> keys{};
    int32_t quit = 0;
    Reader reader(host, keys, quit);
    ASSERT_FALSE(reader.startShelf(paths));
    runKeys(reader, host, {kVkReturn});
    ASSERT_TRUE(reader.session());
    const Navigation& navigation = reader.session()->navigation;
    EXPECT_EQ(navigation.state, ReaderState::Article);
    EXPECT_EQ(navigation.currentItem, 7);
    EXPECT_EQ(navigation.articlePage, 1);
    runKeys(reader, host, {kVkEscape});
    EXPECT_EQ(navigation.state, ReaderState::Contents);
    EXPECT_EQ(navigation.selectedLine, 4);
    // Another issue never read opens at its title.
    runKeys(reader, host, {kVkEscape, kVkRight, kVkReturn});
    EXPECT_EQ(host.caption, "Zephyrine 3.");
    EXPECT_EQ(reader.session()->navigation.state, ReaderState::Title);
}

TEST(ShelfReader, APositionThatDoesNotFitOpensAtTheTitle) {
    ShelfFolder folder;
    ShelfDiskHost host;
    const std::string key = contentKeyOfFile(folder.path("zp2.exe"));
    host.positions =
        "{\"positions\": [{\"issue\": \"" + key + "\", \"item\": 7, \"page\": 9, \"line\": 2}]}";
    std::array<uint8_t, 256> keys{};
    int32_t quit = 0;
    Reader reader(host, keys, quit);
    const std::vector<std::string> paths = {folder.dir.path().string()};
    ASSERT_FALSE(reader.startShelf(paths));
    runKeys(reader, host, {kVkReturn});
    EXPECT_EQ(reader.session()->navigation.state, ReaderState::Title);
    EXPECT_TRUE(host.asides.empty());
}

namespace {

// Two readers' runs on one shelf at once: each its own ShelfRun and host, over
// one state folder, with clocks the test sets.
struct TwoShelfReaders {
    ShelfFolder folder;
    TempDir state;
    std::vector<std::string> paths{folder.dir.path().string()};
    ShelfDiskHost hostA, hostB;
    std::optional<ShelfRun> a, b;

    TwoShelfReaders() {
        hostA.stateFolder.emplace(state.path(), std::chrono::milliseconds(0));
        hostB.stateFolder.emplace(state.path(), std::chrono::milliseconds(0));
    }
    void start() {
        a.emplace(hostA, paths);
        b.emplace(hostB, paths);
    }
    // The positions file, parsed.
    ReadingPositions file() const {
        ReadingPositions::Parsed parsed =
            ReadingPositions::parse(fileBytes((state / "positions.json").string()));
        EXPECT_TRUE(parsed.positions) << parsed.reason;
        return parsed.positions.value_or(ReadingPositions{});
    }
};

// Opens issue `index` of the shelf (0: zp2, 1: ZP3, 2: zp10) in `run`.
std::unique_ptr<ReaderSession> openShelfIssue(ShelfRun& run, size_t index) {
    run.shelf.selected = index;
    std::unique_ptr<ReaderSession> session = run.openSelected();
    EXPECT_TRUE(session);
    return session;
}

// Moves `session` to `position` at the time `now` and records it.
void readShelfIssueAt(ShelfRun& run, ShelfDiskHost& host, ReaderSession& session,
                      const ReadingPosition& position, int64_t now) {
    ASSERT_TRUE(openPosition(session, position));
    host.now = now;
    run.record(session, false);
}

}  // namespace

TEST(ShelfPositions, TwoShelfReadersOnOneFolderKeepEachOthersPositionsTheNewerWins) {
    TwoShelfReaders readers;
    const std::string zp2 = contentKeyOfFile(readers.folder.path("zp2.exe"));
    const std::string zp3 = contentKeyOfFile(readers.folder.path("ZP3.EXE"));
    const std::string zp10 = contentKeyOfFile(readers.folder.path("zp10.exe"));
    // Left by a reader from before positions had times: zp10's entry stays
    // until a timed one comes, and zp2's loses to any.
    writeText(readers.state / "positions.json",
              "{\"positions\": [{\"issue\": \"" + zp10 +
                  "\", \"item\": 8, \"page\": 0, \"line\": 4},\n"
                  "{\"issue\": \"" +
                  zp2 + "\", \"item\": 6, \"page\": 0, \"line\": 1}]}\n");
    readers.start();
    ShelfRun& a = *readers.a;
    ShelfRun& b = *readers.b;

    const auto sessionA = openShelfIssue(a, 0);  // zp2, at its old position
    EXPECT_EQ(sessionA->navigation.currentItem, 6);
    auto sessionB = openShelfIssue(b, 1);  // ZP3
    readShelfIssueAt(a, readers.hostA, *sessionA, {7, 0, 2}, 100);
    readShelfIssueAt(b, readers.hostB, *sessionB, {8, 0, 4}, 200);
    readShelfIssueAt(a, readers.hostA, *sessionA, {7, 1, 2}, 300);
    ReadingPositions file = readers.file();
    EXPECT_EQ(file.find(zp2), (ReadingPosition{7, 1, 2}));
    EXPECT_EQ(file.find(zp3), (ReadingPosition{8, 0, 4}));
    EXPECT_EQ(file.find(zp10), (ReadingPosition{8, 0, 4}));
    ASSERT_EQ(file.size(), 3u);
    EXPECT_EQ(file.entries()[0].written, 0);  // zp10, never read since

    // B opens zp2 where A left it a moment ago, and reads on.
    sessionB = openShelfIssue(b, 0);
    EXPECT_EQ(sessionB->navigation.currentItem, 7);
    EXPECT_EQ(sessionB->navigation.articlePage, 1);
    readShelfIssueAt(b, readers.hostB, *sessionB, {7, 2, 2}, 500);
    // A's page turn with an earlier clock loses zp2 to B's; it still writes.
    readShelfIssueAt(a, readers.hostA, *sessionA, {7, 0, 2}, 400);
    EXPECT_EQ(readers.file().find(zp2), (ReadingPosition{7, 2, 2}));
    readShelfIssueAt(a, readers.hostA, *sessionA, {8, 0, 4}, 600);
    file = readers.file();
    EXPECT_EQ(file.find(zp2), (ReadingPosition{8, 0, 4}));
    EXPECT_EQ(file.newest()->issue, zp2);
    EXPECT_EQ(file.newest()->written, 600);
    EXPECT_EQ(file.find(zp3), (ReadingPosition{8, 0, 4}));
}

TEST(ShelfPositions, ALockHeldElsewhereWarnsOnceAndTheNextChangeWritesWhatWasMissed) {
    TwoShelfReaders readers;
    readers.start();
    ShelfRun& a = *readers.a;
    const std::string zp2 = contentKeyOfFile(readers.folder.path("zp2.exe"));
    const auto session = openShelfIssue(a, 0);
    std::string warnings;
    {
        const FileLock other(readers.state / "positions.json.lock", std::chrono::milliseconds(0));
        ASSERT_EQ(other.outcome(), FileLock::Outcome::Held);
        testing::internal::CaptureStderr();
        readShelfIssueAt(a, readers.hostA, *session, {7, 0, 2}, 100);
        readShelfIssueAt(a, readers.hostA, *session, {7, 1, 2}, 200);
        warnings = testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(readers.hostA.writes, 2);
    EXPECT_EQ(warnings, "zp_w32: warning: " + (readers.state / "positions.json").string() +
                            ": another reader kept positions.json.lock locked; positions are "
                            "tried again at the next change (said once)\n");
    EXPECT_FALSE(std::filesystem::exists(readers.state / "positions.json"));

    // Leaving with nothing changed since, the missed write is made.
    testing::internal::CaptureStderr();
    a.record(*session, true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(readers.hostA.writes, 3);
    EXPECT_EQ(readers.file().find(zp2), (ReadingPosition{7, 1, 2}));
    a.record(*session, true);  // written now: nothing more to do
    EXPECT_EQ(readers.hostA.writes, 3);
}

TEST(ShelfReader, AFileThatCannotBeUsedIsSetAsideOnceAndNeverWrittenOver) {
    const struct {
        const char* contents;  // null: unreadable
        bool asideWorks;
        const char* reason;
        bool written;
    } cases[] = {
        {"not json", true, "not JSON", true},
        {"", true, "not JSON", true},
        {nullptr, true, "Permission denied", true},
        {"{\"positions\": 3}", false, "not a list", false},
    };
    for (const auto& c : cases) {
        ShelfFolder folder;
        ShelfDiskHost host;
        host.positionsUnreadable = c.contents == nullptr;
        if (c.contents) host.positions = c.contents;
        host.asideWorks = c.asideWorks;
        std::array<uint8_t, 256> keys{};
        int32_t quit = 0;
        Reader reader(host, keys, quit);
        const std::vector<std::string> paths = {folder.dir.path().string()};
        ASSERT_FALSE(reader.startShelf(paths));
        ASSERT_EQ(host.asides.size(), 1u);
        EXPECT_NE(host.asides[0].find(c.reason), std::string::npos) << host.asides[0];
        host.positionsUnreadable = false;
        runKeys(reader, host, {kVkReturn, kVkReturn, kVkReturn});  // an article
        EXPECT_EQ(host.writes, c.written ? 1 : 0) << (c.contents ? c.contents : "unreadable");
        EXPECT_EQ(host.asides.size(), 1u);
    }
}

TEST(ShelfReader, NoIssueShowsTheErrorBox) {
    TempDir dir;
    write(dir / "zp01.exe", text("nothing"));
    ShelfDiskHost host;
    std::array<uint8_t, 256> keys{};
    int32_t quit = 0;
    Reader reader(host, keys, quit);
    const std::vector<std::string> paths = {dir.path().string()};
    EXPECT_EQ(reader.runShelf(paths), 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"box No ZP*.exe found! :("}));
}
