// The desktop host's files: what S and F12 write, how a screenshot finds a free
// name, what the reader reads, and giflib's line on stderr; and its input.
#include "platform/sdl_host.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "common/actions.h"
#include "common/keys.h"
#include "platform/window.h"
#include "support/fixtures.h"

using namespace fixtures;
namespace fs = std::filesystem;

namespace {

std::span<const uint8_t> bytesOf(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(SdlHostFiles, SaveReplacesWholeNeverThroughAPlantedFileAndSaysWhetherItWrote) {
    struct Case {
        const char* name;
        void (*plant)(const fs::path& dir);
        bool written;
    };
    const Case cases[] = {
        {"an earlier save is replaced",
         [](const fs::path& d) { write(d / "cikk_012.txt", text("an earlier save")); }, true},
        // Links at the names a temporary file once had: never followed.
        {"links at the old temporary name",
         [](const fs::path& d) {
             fs::create_symlink(d / "victim", d / "cikk_012.txt.tmp");
             fs::create_symlink("/dev/full", d / ".cikk_012.txt.tmp");
         },
         true},
        // The name is taken by a folder: the rename fails, nothing is left behind.
        {"a folder in the way", [](const fs::path& d) { fs::create_directory(d / "cikk_012.txt"); },
         false},
    };
    const std::string saved("new\0text\r\n", 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        InDirectory here(dir.path());
        write(dir / "victim", text("victim"));
        c.plant(dir.path());
        const bool existed = fs::exists(dir / "cikk_012.txt");
        const auto before = std::distance(fs::directory_iterator(dir.path()), {});

        SdlHost host;
        EXPECT_EQ(host.saveFile("cikk_012.txt", bytesOf(saved)), c.written);
        if (c.written) {
            EXPECT_EQ(fileContents(dir / "cikk_012.txt"), saved);
        }
        EXPECT_EQ(fileContents(dir / "victim"), "victim");
        // Only the saved file was added (when one was); no temporary is left.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}),
                  before + (c.written && !existed ? 1 : 0));
    }
}

TEST(SdlHostFiles, ANameIsTakenByAnyEntryEvenALinkThatLeadsNowhere) {
    TempDir dir;
    InDirectory here(dir.path());
    write(dir / "zp_shot_001.png", text("png"));
    fs::create_directory(dir / "zp_shot_002.png");
    fs::create_symlink(dir / "gone", dir / "zp_shot_003.png");
    SdlHost host;
    for (const char* name : {"zp_shot_001.png", "zp_shot_002.png", "zp_shot_003.png"}) {
        EXPECT_TRUE(host.fileExists(name)) << name;
    }
    EXPECT_FALSE(host.fileExists("zp_shot_004.png"));
}

// Only a regular file within the bound is read: a huge one is refused by its
// size alone, before any of it is read, and a FIFO (which might never deliver
// a byte) or a folder not at all.
TEST(SdlHostFiles, ReadsOnlyRegularFilesWithinTheBound) {
    TempDir dir;
    const fs::path small = write(dir / "zp07.xm", text("module"));
    const fs::path huge = write(dir / "zp08.xm", text("module"));
    fs::resize_file(huge, kMaxModuleBytes + 1);
    fs::create_directory(dir / "zp09.xm");
    ASSERT_EQ(mkfifo((dir / "zp10.xm").c_str(), 0600), 0);
    SdlHost host;
    const std::optional<std::vector<uint8_t>> read =
        host.readRegularFile(small.string(), kMaxModuleBytes);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(std::string(read->begin(), read->end()), "module");
    EXPECT_FALSE(host.readRegularFile(small.string(), 5).has_value());
    EXPECT_FALSE(host.readRegularFile(huge.string(), kMaxModuleBytes).has_value());
    EXPECT_FALSE(host.readRegularFile((dir / "zp09.xm").string(), kMaxModuleBytes).has_value());
    EXPECT_FALSE(host.readRegularFile((dir / "zp10.xm").string(), kMaxModuleBytes).has_value());
    EXPECT_FALSE(host.readRegularFile((dir / "missing.xm").string(), kMaxModuleBytes).has_value());
}

TEST(SdlHostFiles, DiagnosticsGoToStderrByteForByte) {
    SdlHost host;
    testing::internal::CaptureStderr();
    host.writeDiagnostic("\nGIF-LIB error: Data is not in GIF format.\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "\nGIF-LIB error: Data is not in GIF format.\n");
}

// PageDown goes from SDL's event to the reader as one action with its
// key-table entry: found by its keycode in the map made once, so that no key's
// name is looked up for it, and the navigation's Right is left to the reader.
TEST(SdlHostInput, PageDownComesAsNextPageWithoutANameLookUp) {
    SdlHost host;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    const auto push = [](uint32_t type, SDL_Keycode key) {
        SDL_Event event{};
        event.type = type;
        event.key.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    };
    int32_t quit = 0;
    // SDL's own events in between (its poll sentinel) give no input.
    const auto next = [&] {
        for (int pumps = 0; pumps < 8; ++pumps) {
            const InputEvent input = host.pumpEvents(quit);
            if (input.kind != InputEvent::Kind::None) return input;
        }
        return InputEvent{};
    };
    push(SDL_KEYDOWN, SDLK_a);  // the first key event makes the map
    EXPECT_EQ(next().key, 'A');
    const uint64_t lookups = keyNameLookups();
    push(SDL_KEYDOWN, SDLK_PAGEDOWN);
    push(SDL_KEYUP, SDLK_PAGEDOWN);
    const InputEvent down = next();
    const InputEvent up = next();
    EXPECT_EQ(keyNameLookups(), lookups);
    EXPECT_EQ(down.kind, InputEvent::Kind::Press);
    EXPECT_EQ(down.action, Action::NextPage);
    EXPECT_EQ(down.key, kVkPageDown);
    EXPECT_EQ(up.kind, InputEvent::Kind::Release);
    EXPECT_EQ(up.key, kVkPageDown);
    EXPECT_EQ(next().kind, InputEvent::Kind::None);
    EXPECT_EQ(quit, 0);
}

}  // namespace
