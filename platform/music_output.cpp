/*
 * Plays one module through an SDL audio device. Opening readies the device paused, playing hands
 * over the module and unpauses it, and closing stops the callback before the module is freed. The
 * device, the rate and the player are shared with SDL's audio thread under one mutex, which is
 * released before the calls that wait for the callback.
 */
#include "platform/music_output.h"

#include <algorithm>
#include <span>
#include <utility>

void SDLCALL MusicOutput::fill(void* self, Uint8* stream, int bytes) {
    auto& output = *static_cast<MusicOutput*>(self);
    // Each 4 bytes hold a left and a right sample: 4096 bytes give 2 * 1024 = 2048 values.
    const std::span<int16_t> stereo(reinterpret_cast<int16_t*>(stream),
                                    2 * static_cast<size_t>(std::max(bytes, 0) / 4));
    std::lock_guard lock(output.lock_);
    if (output.player_) {
        output.player_->render(output.rate_, stereo);
    } else {
        std::fill(stereo.begin(), stereo.end(), int16_t{0});
    }
}

bool MusicOutput::open(int32_t rate) {
    if (rate <= 0 || isOpen()) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;

    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = fill;
    want.userdata = this;
    // No changes allowed: SDL converts to whatever the device really takes.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    std::lock_guard lock(lock_);
    device_ = device;
    rate_ = rate;
    return true;
}

bool MusicOutput::play(ModulePlayer player) {
    SDL_AudioDeviceID device = 0;
    {
        std::lock_guard lock(lock_);
        if (device_ == 0) return false;
        device = device_;
        // Replaces a player already there, under the lock so that the callback cannot be rendering
        // the old one.
        player_ = std::move(player);
    }
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void MusicOutput::setMuted(bool muted) {
    std::lock_guard lock(lock_);
    // Not remembered when there is no player: one handed over later starts as it was built.
    if (player_) player_->setMuted(muted);
}

void MusicOutput::close() {
    SDL_AudioDeviceID device = 0;
    {
        std::lock_guard lock(lock_);
        // Taking the device out at once makes a second close, such as the destructor's, return
        // without touching SDL.
        device = std::exchange(device_, 0);
    }
    if (device == 0) return;
    // Closing waits for the callback, which takes the lock: close outside it.
    SDL_CloseAudioDevice(device);
    {
        std::lock_guard lock(lock_);
        player_.reset();
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MusicOutput::isOpen() const {
    std::lock_guard lock(lock_);
    return device_ != 0;
}
