#include "platform/music.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <thread>
#include <vector>

#include "support/reader_fixture.h"

namespace {

// The music layer over SDL's disk driver: what it plays lands in a raw file
// (signed 16-bit stereo at 44.1 kHz), written a little faster than real time.
class MusicLayer : public testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output().c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1);
        module_ = fixtures::write(dir_ / "zp42.xm", fixtures::readerModule()).string();
    }
    void TearDown() override {
        BASS_Free();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }

    std::string output() const { return (dir_ / "audio.raw").string(); }

    std::vector<int16_t> samples() const {
        std::ifstream in(output(), std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        std::vector<int16_t> out(bytes.size() / 2);
        std::memcpy(out.data(), bytes.data(), 2 * out.size());
        return out;
    }

    // The output from the first sound on, once it covers `seconds` (empty on timeout).
    std::vector<int16_t> playedFor(double seconds) const {
        const auto wanted = static_cast<size_t>(2 * 44100 * seconds);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            std::vector<int16_t> all = samples();
            const auto first =
                std::find_if(all.begin(), all.end(), [](int16_t s) { return s != 0; });
            if (static_cast<size_t>(all.end() - first) >= wanted) {
                return std::vector<int16_t>(first, first + static_cast<ptrdiff_t>(wanted));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return {};
    }

    double songSeconds() const {
        const std::vector<uint8_t> bytes = fixtures::readerModule();
        openmpt_module* module = openmpt_module_create_from_memory2(
            bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr);
        const double seconds = openmpt_module_get_duration_seconds(module);
        openmpt_module_destroy(module);
        return seconds;
    }

    static bool sounds(std::span<const int16_t> audio) {
        return std::any_of(audio.begin(), audio.end(),
                           [](int16_t s) { return s > 500 || s < -500; });
    }

    fixtures::TempDir dir_;
    std::string module_;
};

TEST_F(MusicLayer, RefusesCallsOutOfOrderAndModulesItCannotRead) {
    EXPECT_EQ(BASS_MusicLoad(0, module_.c_str(), 0, 0, BASS_MUSIC_LOOP, 0), 0u);  // not open
    EXPECT_EQ(BASS_Start(), 0);
    EXPECT_EQ(BASS_Free(), 0);

    ASSERT_EQ(BASS_Init(1, 44100, 0, nullptr, nullptr), 1);
    EXPECT_EQ(BASS_Init(1, 44100, 0, nullptr, nullptr), 0);  // already open
    EXPECT_EQ(BASS_MusicLoad(0, (dir_ / "missing.xm").c_str(), 0, 0, BASS_MUSIC_LOOP, 0), 0u);
    const std::string junk =
        fixtures::write(dir_ / "junk.xm", fixtures::text("not a module")).string();
    EXPECT_EQ(BASS_MusicLoad(0, junk.c_str(), 0, 0, BASS_MUSIC_LOOP, 0), 0u);
    EXPECT_EQ(BASS_ChannelPlay(0, 0), 0);
    EXPECT_EQ(BASS_StreamFree(12345), 0);
    EXPECT_EQ(BASS_Free(), 1);
}

// Nothing but a regular file of at most 64 MiB is read: a FIFO would block the
// load, a directory has no size, and a huge file would be read whole.
TEST_F(MusicLayer, RefusesModulesThatAreNoRegularFileOrTooLarge) {
    ASSERT_EQ(BASS_Init(1, 44100, 0, nullptr, nullptr), 1);
    std::filesystem::create_directory(dir_ / "zp00.xm");
    ASSERT_EQ(mkfifo((dir_ / "zp01.xm").c_str(), 0600), 0);
    // A good module, then a sparse tail past the limit: refused by its size alone.
    const std::filesystem::path huge = fixtures::write(dir_ / "zp02.xm", fixtures::readerModule());
    std::filesystem::resize_file(huge, kMaxModuleBytes + 1);
    for (const char* name : {"zp00.xm", "zp01.xm", "zp02.xm"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(BASS_MusicLoad(0, (dir_ / name).c_str(), 0, 0, BASS_MUSIC_LOOP, 0), 0u);
    }
    // Asked for its first MiB only, the same file is within the limit and loads.
    EXPECT_NE(BASS_MusicLoad(0, huge.c_str(), 0, 1 << 20, BASS_MUSIC_LOOP, 0), 0u);
}

TEST_F(MusicLayer, LoopingModuleKeepsPlayingPastItsEndUntilStopped) {
    // The entry point's order: init, load, start, play; stop, stop, free, free.
    ASSERT_EQ(BASS_Init(1, 44100, 0, nullptr, nullptr), 1);
    const uint32_t handle = BASS_MusicLoad(0, module_.c_str(), 0, 0, BASS_MUSIC_LOOP, 0);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(BASS_Start(), 1);
    EXPECT_EQ(BASS_ChannelPlay(handle, 0), 1);
    const double song = songSeconds();
    const std::vector<int16_t> played = playedFor(3 * song);
    EXPECT_EQ(BASS_ChannelStop(handle), 1);
    EXPECT_EQ(BASS_Stop(), 1);
    EXPECT_EQ(BASS_StreamFree(handle), 1);
    EXPECT_EQ(BASS_Free(), 1);

    ASSERT_FALSE(played.empty());
    const size_t third = played.size() / 3;
    EXPECT_TRUE(sounds(std::span(played).subspan(2 * third)));  // the third time round
}

TEST_F(MusicLayer, ModuleWithoutTheLoopFlagFallsSilentAtItsEnd) {
    ASSERT_EQ(BASS_Init(1, 44100, 0, nullptr, nullptr), 1);
    const std::vector<uint8_t> bytes = fixtures::readerModule();
    const uint32_t handle =
        BASS_MusicLoad(1, bytes.data(), 0, static_cast<uint32_t>(bytes.size()), 0, 0);
    ASSERT_NE(handle, 0u);
    BASS_Start();
    BASS_ChannelPlay(handle, 0);
    const double song = songSeconds();
    const std::vector<int16_t> played = playedFor(2 * song);
    ASSERT_FALSE(played.empty());
    const size_t end = static_cast<size_t>(2 * 44100 * (song + 0.5));
    EXPECT_TRUE(sounds(std::span(played).first(end)));
    EXPECT_FALSE(sounds(std::span(played).subspan(end)));
}

}  // namespace
