#pragma once

#include <SDL.h>

#include <cstdint>
#include <mutex>
#include <optional>

#include "music/module_player.h"

// The desktop's music: one SDL audio device (signed 16-bit stereo) whose
// callback renders a ModulePlayer on SDL's audio thread. Everything the
// callback reads is under a lock that the calls here take too, and SDL is
// never called about the device while that lock is held: SDL holds the
// device's own lock around the callback, which then waits for ours.
class MusicOutput {
  public:
    MusicOutput() = default;
    ~MusicOutput() { close(); }
    MusicOutput(const MusicOutput&) = delete;
    MusicOutput& operator=(const MusicOutput&) = delete;

    // Opens the default device at `rate` frames a second, paused. False when
    // one is already open or none opens.
    bool open(int32_t rate);
    // Hands `player` to the open device and starts the output. False when no
    // device is open (the player is then dropped).
    bool play(ModulePlayer player);
    // Silences the player or lets it carry on where it was.
    void setMuted(bool muted);
    // Closes the device and frees the player; nothing when none is open.
    void close();
    bool isOpen() const;

  private:
    static void SDLCALL fill(void* self, Uint8* stream, int bytes);

    mutable std::mutex lock_;
    SDL_AudioDeviceID device_ = 0;
    int32_t rate_ = 0;
    std::optional<ModulePlayer> player_;
};
