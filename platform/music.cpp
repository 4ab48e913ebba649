/*
 * Loads tracker modules, keeps them under numeric handles and mixes the playing ones into one SDL
 * audio device. Control calls change the shared output state under one mutex, and SDL's audio
 * callback takes the same mutex to render. The device has to be opened before a module can be
 * loaded, and sound needs both a running device and a channel marked as playing. Closing the
 * device also drops the loaded modules, so their handles end with it.
 */
#include "platform/music.h"

#include <SDL.h>
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "common/regular_file.h"

namespace {

struct ModuleDeleter {
    void operator()(openmpt_module* module) const { openmpt_module_destroy(module); }
};

struct Channel {
    std::unique_ptr<openmpt_module, ModuleDeleter> module;
    bool playing = false;
};

// Device 0 stands for a closed output. nextHandle carries on after the output closes, so an old
// handle is not soon given out again.
struct Output {
    SDL_AudioDeviceID device = 0;
    int32_t rate = 0;
    uint32_t nextHandle = 1;
    std::map<uint32_t, Channel> channels;
};

// The callback runs on SDL's audio thread; everything it reads is under this lock.
std::mutex g_lock;
Output g_output;

// Needs g_lock held. Starts from silence and adds each playing module in pieces of up to 512
// frames, so a 1024-frame buffer takes at least two reads.
void mixInto(int16_t* out, int32_t frames) {
    std::fill(out, out + 2 * int64_t{frames}, int16_t{0});
    std::array<int16_t, 2 * 512> chunk;
    for (auto& [handle, channel] : g_output.channels) {
        if (!channel.playing) continue;
        for (int32_t done = 0; done < frames;) {
            const int32_t want = std::min<int32_t>(frames - done, chunk.size() / 2);
            const size_t got = openmpt_module_read_interleaved_stereo(
                channel.module.get(), g_output.rate, static_cast<size_t>(want), chunk.data());
            for (size_t i = 0; i < 2 * got; ++i) {
                int16_t& sample = out[2 * int64_t{done} + static_cast<int64_t>(i)];
                // The sum is formed as an int and then clamped: 30000 + 10000 becomes 32767
                // instead of wrapping to a negative sample.
                sample = static_cast<int16_t>(std::clamp(sample + chunk[i], -32768, 32767));
            }
            // Without this exit `done` would stop growing and the loop would never end, with the
            // lock held on the audio thread.
            if (got == 0) {
                // A module without the loop flag has reached its end.
                channel.playing = false;
                break;
            }
            done += static_cast<int32_t>(got);
        }
    }
}

void SDLCALL audioCallback(void*, Uint8* stream, int bytes) {
    std::lock_guard lock(g_lock);
    // A frame is two 16-bit samples, 4 bytes: 4096 bytes are 1024 frames.
    mixInto(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

bool readFile(const char* name, uint32_t offset, uint32_t length, std::vector<uint8_t>& data) {
    // Only a regular file, sized by fstat: a directory or FIFO named like a
    // module has no size to trust and may never deliver a byte.
    const RegularFile file(name);
    if (!file) return false;
    const int64_t size = file.size();
    // An offset equal to the size passes and leaves 0 bytes to read; one past it would make
    // `available` negative.
    if (offset > size) return false;
    const int64_t available = size - offset;
    const int64_t wanted = length == 0 ? available : std::min<int64_t>(length, available);
    if (wanted > kMaxModuleBytes) return false;
    data.resize(static_cast<size_t>(wanted));
    return file.readAt(offset, data.data(), wanted);
}

// The pointer holds only while the caller keeps g_lock, since BASS_StreamFree may erase the entry
// once it is released.
Channel* findChannel(uint32_t handle) {
    const auto it = g_output.channels.find(handle);
    return it == g_output.channels.end() ? nullptr : &it->second;
}

// SDL holds the device's own lock while the callback runs, and the callback takes
// ours: SDL is never called about the device while ours is held.
SDL_AudioDeviceID openDevice() {
    std::lock_guard lock(g_lock);
    return g_output.device;
}

}  // namespace

int32_t BASS_Init(int32_t device, uint32_t freq, uint32_t, const void*, const void*) {
    if (device != 1 && device != -1) return 0;
    if (freq == 0 || freq > 384000) return 0;
    if (openDevice() != 0) return 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;

    SDL_AudioSpec want{};
    want.freq = static_cast<int>(freq);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = audioCallback;
    // No changes allowed: SDL converts to whatever the device really takes.
    const SDL_AudioDeviceID device_id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_id == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    // The device opens paused, so the callback does not run before the rate it needs is stored
    // here.
    std::lock_guard lock(g_lock);
    g_output.device = device_id;
    g_output.rate = want.freq;
    return 1;
}

uint32_t BASS_MusicLoad(int32_t mem, const void* file, uint32_t offset, uint32_t length,
                        uint32_t flags, uint32_t) {
    if (!file || openDevice() == 0) return 0;
    std::vector<uint8_t> bytes;
    const uint8_t* data = nullptr;
    size_t size = 0;
    if (mem) {
        if (length == 0) return 0;
        data = static_cast<const uint8_t*>(file) + offset;
        size = length;
    } else {
        if (!readFile(static_cast<const char*>(file), offset, length, bytes)) return 0;
        data = bytes.data();
        size = bytes.size();
    }
    // Parsed before the lock is taken, so that a large module does not hold up the audio callback.
    std::unique_ptr<openmpt_module, ModuleDeleter> module(openmpt_module_create_from_memory2(
        data, size, openmpt_log_func_silent, nullptr, openmpt_error_func_ignore, nullptr, nullptr,
        nullptr, nullptr));
    if (!module) return 0;
    openmpt_module_set_repeat_count(module.get(), (flags & BASS_MUSIC_LOOP) ? -1 : 0);

    std::lock_guard lock(g_lock);
    // Asked again because BASS_Free may have closed the output while the module was being read.
    if (g_output.device == 0) return 0;
    // After 0xFFFFFFFF the counter wraps to 0, which means failure to callers, so it is passed
    // over, as are handles still in use.
    uint32_t handle = g_output.nextHandle;
    while (handle == 0 || g_output.channels.contains(handle)) ++handle;
    g_output.nextHandle = handle + 1;
    g_output.channels[handle].module = std::move(module);
    return handle;
}

int32_t BASS_Start() {
    const SDL_AudioDeviceID device = openDevice();
    if (device == 0) return 0;
    SDL_PauseAudioDevice(device, 0);
    return 1;
}

int32_t BASS_ChannelPlay(uint32_t handle, int32_t restart) {
    std::lock_guard lock(g_lock);
    Channel* channel = findChannel(handle);
    if (!channel) return 0;
    if (restart) openmpt_module_set_position_seconds(channel->module.get(), 0.0);
    channel->playing = true;
    return 1;
}

int32_t BASS_ChannelStop(uint32_t handle) {
    std::lock_guard lock(g_lock);
    Channel* channel = findChannel(handle);
    if (!channel) return 0;
    // The module keeps its position, so BASS_ChannelPlay without `restart` carries on from here.
    channel->playing = false;
    return 1;
}

int32_t BASS_Stop() {
    const SDL_AudioDeviceID device = openDevice();
    if (device == 0) return 0;
    SDL_PauseAudioDevice(device, 1);
    return 1;
}

// The module is destroyed under the lock, so the callback cannot be rendering it at that moment.
int32_t BASS_StreamFree(uint32_t handle) {
    std::lock_guard lock(g_lock);
    return g_output.channels.erase(handle) ? 1 : 0;
}

int32_t BASS_Free() {
    SDL_AudioDeviceID device = 0;
    {
        std::lock_guard lock(g_lock);
        device = g_output.device;
        // Zeroed before closing: a second BASS_Free then returns 0, and a load still in progress
        // is refused when it checks the device again.
        g_output.device = 0;
    }
    if (device == 0) return 0;
    // Closing waits for the callback, which takes the lock: close outside it.
    SDL_CloseAudioDevice(device);
    {
        std::lock_guard lock(g_lock);
        g_output.channels.clear();
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 1;
}
