#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include "common/host.h"

struct openmpt_module;

// kMaxModuleBytes (common/host.h) bounds what the player takes: the reader
// reads no more than that for the music either.

// One tracker module, rendered by libopenmpt into whatever buffer the host's
// audio side hands over. It knows nothing of devices or threads: a host that
// renders on another thread serialises every call itself.
class ModulePlayer {
  public:
    enum class Repeat { Once, Forever };

    // A module from `bytes`; nothing when there are more than kMaxModuleBytes
    // of them or libopenmpt refuses them.
    static std::optional<ModulePlayer> load(std::span<const uint8_t> bytes, Repeat repeat);

    // Fills `stereo` (left, right, left, ...) with the next frames at
    // `sampleRate` and returns how many carry music; the rest is silence. A
    // module played once gives fewer at its end and none after it.
    size_t render(int32_t sampleRate, std::span<int16_t> stereo);
    size_t render(int32_t sampleRate, std::span<float> stereo);

    // A muted player renders silence and stays where it is, so that unmuting
    // carries on from there.
    void setMuted(bool muted) { muted_ = muted; }
    bool muted() const { return muted_; }

  private:
    struct ModuleDeleter {
        void operator()(openmpt_module* module) const;
    };
    using Module = std::unique_ptr<openmpt_module, ModuleDeleter>;

    explicit ModulePlayer(Module module) : module_(std::move(module)) {}

    Module module_;
    bool muted_ = false;
};
