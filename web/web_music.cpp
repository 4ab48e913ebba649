/*
 * Turns a tracker module into stereo samples through libopenmpt. An empty or unreadable module
 * leaves module_ null, and render then gives pure silence and returns 0.
 */
#include "web/web_music.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>

WebMusic::WebMusic(std::span<const uint8_t> module) {
    if (module.empty()) return;
    // No log or error callbacks: a module that does not load leaves the reader silent.
    module_ = openmpt_module_create_from_memory2(module.data(), module.size(), nullptr, nullptr,
                                                 nullptr, nullptr, nullptr, nullptr, nullptr);
    // -1 repeats without end; the default would play the module once.
    if (module_) openmpt_module_set_repeat_count(module_, -1);
}

WebMusic::~WebMusic() {
    if (module_) openmpt_module_destroy(module_);
}

size_t WebMusic::render(int32_t sampleRate, std::span<float> stereo) {
    const size_t frames = stereo.size() / 2;
    size_t done = 0;
    if (module_ && sampleRate > 0) {
        done = openmpt_module_read_interleaved_float_stereo(module_, sampleRate, frames,
                                                            stereo.data());
    }
    // done counts frames of two floats: 500 of 512 frames leaves floats 1000 to 1023 to clear.
    std::fill(stereo.begin() + static_cast<std::ptrdiff_t>(done * 2), stereo.end(), 0.0F);
    return done;
}
