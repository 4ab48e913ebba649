#pragma once

#include <cstdint>
#include <span>

struct openmpt_module;

// A tracker module rendered by libopenmpt on request, looping for ever: the
// page's audio node asks for samples and plays them.
class WebMusic {
  public:
    // Loads the module from its file's bytes; loaded() tells whether it worked.
    explicit WebMusic(std::span<const uint8_t> module);
    ~WebMusic();

    WebMusic(const WebMusic&) = delete;
    WebMusic& operator=(const WebMusic&) = delete;

    bool loaded() const { return module_ != nullptr; }
    // Fills `stereo` (left, right, left, ...) with the next samples at
    // `sampleRate`; returns the frames written, the rest is silence.
    size_t render(int32_t sampleRate, std::span<float> stereo);

  private:
    openmpt_module* module_ = nullptr;
};
