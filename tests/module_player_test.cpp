/*
 * Loads a module from memory, renders it into vectors of interleaved stereo samples and checks how
 * much music came out and what the samples hold. The helpers fill their buffers with nonzero
 * values before the player writes, so silence found afterwards was written and not merely left
 * over. The looping test first measures one pass of the song with a player that stops at the end,
 * then uses that length as its yardstick. A player keeps its position between render calls, so the
 * order of those calls is part of what each test checks.
 */
#include "music/module_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "support/reader_fixture.h"

namespace {

using Repeat = ModulePlayer::Repeat;

// Also serves as the number of frames in one second: 60 * kRate is a minute and kRate / 2 is half
// a second.
constexpr int32_t kRate = 44100;

// Samples from -500 to 500 do not count as music here; tests that need true silence compare with 0
// instead.
bool sounds(std::span<const int16_t> audio) {
    return std::any_of(audio.begin(), audio.end(), [](int16_t s) { return s > 500 || s < -500; });
}

// A frame is two samples, left and right, hence the doubled size. withMusic receives the player's
// own count of frames that held music, which can be smaller than frames.
std::vector<int16_t> render(ModulePlayer& player, size_t frames, size_t* withMusic = nullptr) {
    std::vector<int16_t> out(2 * frames, int16_t{1});
    const size_t got = player.render(kRate, std::span(out));
    if (withMusic) *withMusic = got;
    return out;
}

std::vector<float> renderFloat(ModulePlayer& player, size_t frames) {
    std::vector<float> out(2 * frames, 1.0F);
    player.render(kRate, std::span(out));
    return out;
}

// One pass through the fixture song, in frames at kRate.
size_t songFrames() {
    std::optional<ModulePlayer> player = ModulePlayer::load(fixtures::readerModule(), Repeat::Once);
    size_t frames = 0;
    // The result is capped by the buffer: a song of a minute or more would be reported as 60 *
    // kRate frames.
    render(*player, 60 * kRate, &frames);
    return frames;
}

TEST(ModulePlayer, RefusesWhatIsNoModuleOrPastTheBound) {
    const std::vector<uint8_t> module = fixtures::readerModule();
    EXPECT_TRUE(ModulePlayer::load(module, Repeat::Forever));
    EXPECT_FALSE(ModulePlayer::load({}, Repeat::Forever));
    EXPECT_FALSE(ModulePlayer::load(fixtures::text("not a module"), Repeat::Forever));

    // A good module with a tail of zeros: the tail is no reason to refuse it,
    // the size alone is.
    std::vector<uint8_t> padded = module;
    // One byte over the limit, so the refusal checks the exact boundary.
    padded.resize(static_cast<size_t>(kMaxModuleBytes) + 1);
    EXPECT_FALSE(ModulePlayer::load(padded, Repeat::Forever));
    EXPECT_TRUE(ModulePlayer::load(std::span(padded).first(size_t{1} << 20), Repeat::Forever));
}

TEST(ModulePlayer, LoopingModuleKeepsPlayingPastItsEnd) {
    const size_t song = songFrames();
    // With a song of 0 frames the count below would match trivially, so a real length is required
    // first.
    ASSERT_GT(song, size_t{kRate});
    std::optional<ModulePlayer> player =
        ModulePlayer::load(fixtures::readerModule(), Repeat::Forever);
    ASSERT_TRUE(player);
    size_t withMusic = 0;
    const std::vector<int16_t> played = render(*player, 3 * song, &withMusic);
    EXPECT_EQ(withMusic, 3 * song);
    EXPECT_TRUE(sounds(std::span(played).subspan(2 * 2 * song)));  // the third time round
}

TEST(ModulePlayer, ModulePlayedOnceFallsSilentAtItsEnd) {
    std::optional<ModulePlayer> player = ModulePlayer::load(fixtures::readerModule(), Repeat::Once);
    ASSERT_TRUE(player);
    size_t song = 0;
    const std::vector<int16_t> played = render(*player, 60 * kRate, &song);
    ASSERT_GT(song, size_t{kRate});
    // The song must end inside the buffer; otherwise the tail checked for zeros below would be
    // empty and pass without proof.
    ASSERT_LT(song, size_t{60 * kRate});
    EXPECT_TRUE(sounds(std::span(played).first(2 * song)));
    EXPECT_TRUE(std::all_of(played.begin() + static_cast<std::ptrdiff_t>(2 * song), played.end(),
                            [](int16_t s) { return s == 0; }));
    // Starts at 1 so that the 0 expected below must have come from the render call.
    size_t after = 1;
    EXPECT_FALSE(sounds(render(*player, kRate, &after)));
    EXPECT_EQ(after, 0u);
}

// Muted, or asked for a rate of 0, the player writes silence and stays where it
// is: what follows is what an unmuted player plays without the gap.
TEST(ModulePlayer, SilenceLeavesThePlayerWhereItWas) {
    const std::vector<uint8_t> module = fixtures::readerModule();
    std::optional<ModulePlayer> steady = ModulePlayer::load(module, Repeat::Forever);
    ASSERT_TRUE(steady);
    const std::vector<float> before = renderFloat(*steady, kRate / 2);
    const std::vector<float> after = renderFloat(*steady, kRate / 2);
    // If the second half second were all zeros, matching it later would not show that the player
    // had resumed at the right place.
    ASSERT_TRUE(std::any_of(after.begin(), after.end(), [](float s) { return s != 0.0F; }));

    for (const bool mute : {true, false}) {
        SCOPED_TRACE(mute ? "muted" : "rate 0");
        std::optional<ModulePlayer> player = ModulePlayer::load(module, Repeat::Forever);
        ASSERT_TRUE(player);
        EXPECT_EQ(renderFloat(*player, kRate / 2), before);
        std::vector<float> gap(2 * kRate, 1.0F);
        if (mute) {
            player->setMuted(true);
            EXPECT_EQ(player->render(kRate, std::span(gap)), 0u);
            player->setMuted(false);
        } else {
            EXPECT_EQ(player->render(0, std::span(gap)), 0u);
        }
        EXPECT_TRUE(std::all_of(gap.begin(), gap.end(), [](float s) { return s == 0.0F; }));
        // The comparison is exact, so both players are asked for the same block sizes around the
        // gap. Had the gap moved the position, this block would come from a later part of the
        // song.
        EXPECT_EQ(renderFloat(*player, kRate / 2), after);
    }
}

}  // namespace
