#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "music/module_player.h"
#include "platform/sdl_host.h"
#include "support/reader_fixture.h"

namespace {

constexpr int32_t kRate = 44100;
constexpr size_t kBytesPerFrame = 4;

// The desktop host's music over SDL's disk driver: what it plays lands in a
// raw file (signed 16-bit stereo at 44.1 kHz), written faster than real time.
class SdlHostMusic : public testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output().c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1);
        module_ = fixtures::readerModule();
        host_.emplace();
    }
    void TearDown() override {
        host_.reset();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }

    std::string output() const { return (dir_ / "audio.raw").string(); }

    size_t outputBytes() const {
        std::error_code error;
        const uintmax_t size = std::filesystem::file_size(output(), error);
        return error ? 0 : static_cast<size_t>(size);
    }

    // The output from byte `from` on, once `frames` frames are there past it
    // (empty on timeout).
    std::vector<int16_t> playedAfter(size_t from, size_t frames) const {
        const size_t until = from + frames * kBytesPerFrame;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (outputBytes() < until) {
            if (std::chrono::steady_clock::now() > deadline) return {};
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::ifstream in(output(), std::ios::binary);
        in.seekg(static_cast<std::streamoff>(from));
        std::vector<int16_t> out(frames * 2);
        in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(until - from));
        return out;
    }

    // The output from the first sound on, once it covers `frames` (empty on timeout).
    std::vector<int16_t> playedFor(size_t frames) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::vector<int16_t> all = playedAfter(0, outputBytes() / kBytesPerFrame);
            const auto first =
                std::find_if(all.begin(), all.end(), [](int16_t s) { return s != 0; });
            if (static_cast<size_t>(all.end() - first) >= 2 * frames) {
                return std::vector<int16_t>(first, first + static_cast<ptrdiff_t>(2 * frames));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return {};
    }

    // One pass through the fixture song, in frames at kRate.
    static size_t songFrames() {
        std::optional<ModulePlayer> player =
            ModulePlayer::load(fixtures::readerModule(), ModulePlayer::Repeat::Once);
        std::vector<int16_t> out(2 * 60 * kRate);
        return player->render(kRate, std::span(out));
    }

    static bool sounds(std::span<const int16_t> audio) {
        return std::any_of(audio.begin(), audio.end(),
                           [](int16_t s) { return s > 500 || s < -500; });
    }

    fixtures::TempDir dir_;
    std::vector<uint8_t> module_;
    std::optional<SdlHost> host_;
};

TEST_F(SdlHostMusic, RefusesModulesItCannotPlayAndASecondStart) {
    // What the reader reads is bounded before it gets here; the host refuses
    // what the player refuses all the same.
    std::vector<uint8_t> huge = module_;
    huge.resize(static_cast<size_t>(kMaxModuleBytes) + 1);
    const std::vector<uint8_t> junk = fixtures::text("not a module");
    EXPECT_EQ(host_->startMusic(huge), 0u);
    EXPECT_EQ(host_->startMusic(junk), 0u);
    EXPECT_EQ(host_->startMusic({}), 0u);

    const uint32_t handle = host_->startMusic(module_);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(host_->startMusic(module_), 0u);  // one module at a time
    host_->stopMusic(handle);
    const uint32_t again = host_->startMusic(module_);
    EXPECT_NE(again, 0u);
    host_->stopMusic(again);
}

TEST_F(SdlHostMusic, LoopsPastItsEndUntilStopped) {
    const size_t song = songFrames();
    const uint32_t handle = host_->startMusic(module_);
    ASSERT_NE(handle, 0u);
    const std::vector<int16_t> played = playedFor(3 * song);
    host_->stopMusic(handle);
    ASSERT_FALSE(played.empty());
    EXPECT_TRUE(sounds(std::span(played).subspan(2 * 2 * song)));  // the third time round

    // Stopped, the device is closed: nothing more is written.
    const size_t stopped = outputBytes();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(outputBytes(), stopped);
}

TEST_F(SdlHostMusic, MuteSilencesTheMusicUntilItIsResumed) {
    const size_t song = songFrames();
    const uint32_t handle = host_->startMusic(module_);
    ASSERT_NE(handle, 0u);
    ASSERT_FALSE(playedFor(kRate / 10).empty());

    // A buffer rendered before the call may still be on its way to the file.
    const size_t inFlight = 2 * 1024 * kBytesPerFrame;
    host_->muteMusic(handle, true);
    const std::vector<int16_t> muted = playedAfter(outputBytes() + inFlight, 2 * song);
    ASSERT_FALSE(muted.empty());
    EXPECT_FALSE(sounds(muted));

    host_->muteMusic(handle, false);
    const std::vector<int16_t> resumed = playedAfter(outputBytes() + inFlight, 2 * song);
    ASSERT_FALSE(resumed.empty());
    EXPECT_TRUE(sounds(resumed));
    host_->stopMusic(handle);
}

}  // namespace
