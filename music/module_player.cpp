/*
 * Loads a tracker module from memory through libopenmpt and renders it as interleaved stereo, in
 * 16-bit or float samples. load is the way to get a player, which then owns the module; both
 * render overloads read what frames they can and leave silenceAfter to clear the rest of the
 * buffer.
 */
#include "music/module_player.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <vector>

namespace {

// The frames of `stereo` that libopenmpt is asked for: whole left-right pairs.
size_t framesOf(size_t samples) { return samples / 2; }

// Two samples make a frame: with 7 samples and 3 frames, clearing starts at index 6, so an odd
// last sample is silenced too.
template <typename Sample>
size_t silenceAfter(std::span<Sample> stereo, size_t frames) {
    std::fill(stereo.begin() + static_cast<std::ptrdiff_t>(2 * frames), stereo.end(), Sample{});
    return frames;
}

}  // namespace

void ModulePlayer::ModuleDeleter::operator()(openmpt_module* module) const {
    openmpt_module_destroy(module);
}

std::optional<ModulePlayer> ModulePlayer::load(std::span<const uint8_t> bytes, Repeat repeat) {
    if (bytes.empty() || bytes.size() > static_cast<uint64_t>(kMaxModuleBytes)) return std::nullopt;
    // A module that does not load leaves the reader silent: nothing is logged.
    Module module(openmpt_module_create_from_memory2(
        bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
        nullptr, nullptr, nullptr, nullptr));
    if (!module) return std::nullopt;
    // libopenmpt takes -1 as repeat without end and 0 as play once.
    openmpt_module_set_repeat_count(module.get(), repeat == Repeat::Forever ? -1 : 0);
    return ModulePlayer(std::move(module));
}

size_t ModulePlayer::render(int32_t sampleRate, std::span<int16_t> stereo) {
    size_t frames = 0;
    // Reading is what advances the module, so skipping it while muted holds the position.
    if (!muted_ && sampleRate > 0) {
        frames = openmpt_module_read_interleaved_stereo(module_.get(), sampleRate,
                                                        framesOf(stereo.size()), stereo.data());
    }
    return silenceAfter(stereo, frames);
}

size_t ModulePlayer::render(int32_t sampleRate, std::span<float> stereo) {
    size_t frames = 0;
    if (!muted_ && sampleRate > 0) {
        frames = openmpt_module_read_interleaved_float_stereo(
            module_.get(), sampleRate, framesOf(stereo.size()), stereo.data());
    }
    return silenceAfter(stereo, frames);
}
