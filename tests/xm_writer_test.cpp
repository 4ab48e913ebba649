/*
 * Loads a fixture module into libopenmpt and judges it by what that player makes of it: counts,
 * length and loudness of the rendered sound. The last test feeds writeXm damaged songs instead,
 * which it must answer with no bytes.
 */
#include "tools/formats/xm_writer.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "support/reader_fixture.h"

namespace {

struct ModuleDeleter {
    void operator()(openmpt_module* module) const { openmpt_module_destroy(module); }
};
using Module = std::unique_ptr<openmpt_module, ModuleDeleter>;

// Yields null when libopenmpt refuses the bytes, so the tests assert the pointer before passing it
// on.
Module load(const std::vector<uint8_t>& bytes) {
    return Module(openmpt_module_create_from_memory2(
        bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
        nullptr, nullptr, nullptr, nullptr));
}

// Renders up to `seconds` of stereo audio at 44.1 kHz; fewer frames when the song ends.
std::vector<int16_t> render(openmpt_module* module, double seconds) {
    std::vector<int16_t> audio(2 * static_cast<size_t>(seconds * 44100));
    size_t done = 0;
    while (done < audio.size()) {
        // libopenmpt counts in stereo frames, the vector in single samples: hence the halving here
        // and the doubling below. 4096 frames fill 8192 samples.
        const size_t got = openmpt_module_read_interleaved_stereo(
            module, 44100, std::min<size_t>(4096, (audio.size() - done) / 2), audio.data() + done);
        if (got == 0) break;
        done += 2 * got;
    }
    audio.resize(done);
    return audio;
}

int16_t peak(std::span<const int16_t> audio) {
    int16_t loudest = 0;
    // -32768 has no positive int16_t twin, so negatives are folded one lower: -32768 gives 32767
    // and -1 gives 0.
    for (int16_t s : audio) loudest = std::max<int16_t>(loudest, s < 0 ? -(s + 1) : s);
    return loudest;
}

TEST(XmWriter, ComposesAModuleThatLibopenmptPlays) {
    const Module module = load(fixtures::readerModule());
    ASSERT_TRUE(module);
    EXPECT_EQ(openmpt_module_get_num_channels(module.get()), 4);
    EXPECT_EQ(openmpt_module_get_num_patterns(module.get()), 2);
    EXPECT_EQ(openmpt_module_get_num_orders(module.get()), 2);
    EXPECT_EQ(openmpt_module_get_num_instruments(module.get()), 3);
    const double duration = openmpt_module_get_duration_seconds(module.get());
    // A tick lasts 2.5 / 125 = 0.02 s, so the length is 32 * 4 * 0.02 = 2.56 s.
    EXPECT_NEAR(duration, 2.56, 0.05);  // 32 rows of 4 ticks at 125 BPM

    const std::vector<int16_t> song = render(module.get(), duration + 1);
    const double rendered = song.size() / 2 / 44100.0;
    EXPECT_GE(rendered, duration);
    EXPECT_LT(rendered, duration + 0.5);  // it ends, after a short tail
    EXPECT_GT(peak(song), 1000);
}

TEST(XmWriter, LoopingModuleSoundsPastItsEnd) {
    const Module module = load(fixtures::readerModule());
    ASSERT_TRUE(module);
    openmpt_module_set_repeat_count(module.get(), -1);
    const double duration = openmpt_module_get_duration_seconds(module.get());
    const std::vector<int16_t> audio = render(module.get(), 3 * duration);
    // Only a full buffer proves the song never stopped: render shortens its result at the first
    // empty read.
    ASSERT_EQ(audio.size(), 2 * static_cast<size_t>(3 * duration * 44100));
    // The last third starts at twice the duration, well after the first pass is over.
    EXPECT_GT(peak(std::span(audio).subspan(audio.size() * 2 / 3)), 1000);
}

TEST(XmWriter, RefusesDescriptionsItCannotWrite) {
    const auto broken = [](auto change) {
        XmSong song = fixtures::readerSong();
        change(song);
        return writeXm(song).empty();
    };
    // The unchanged song must be written, or the refusals below would prove nothing.
    EXPECT_FALSE(broken([](XmSong&) {}));
    EXPECT_TRUE(broken([](XmSong& s) { s.order.push_back(2); }));  // no pattern 2
    EXPECT_TRUE(broken([](XmSong& s) { s.patterns[0].at(0, 0).instrument = 4; }));
    EXPECT_TRUE(broken([](XmSong& s) { s.instruments[0].sample.loopLength += 1; }));
    EXPECT_TRUE(broken([](XmSong& s) { s.patterns[0] = XmPattern(16, 5); }));  // 4 channels
    EXPECT_TRUE(broken([](XmSong& s) { s.order.clear(); }));
}

}  // namespace
