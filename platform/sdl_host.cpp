#define SDL_MAIN_HANDLED
#include "platform/sdl_host.h"

#include <SDL.h>

#include <cstdio>

#include "platform/file_search.h"
#include "platform/message_box.h"
#include "platform/music.h"
#include "platform/window.h"

SdlHost::SdlHost() { SDL_SetMainReady(); }

SdlHost::~SdlHost() {
    display_.Close();
    SDL_Quit();
}

std::vector<std::string> SdlHost::findFiles(std::string_view pattern) {
    return ::findFiles(pattern);
}

void SdlHost::showMessageBox(const char* text, const char* caption, uint32_t style) {
    ::showMessageBox(text, caption, style);
}

bool SdlHost::openDisplay(KeyTable keys) {
    // Whether the window exists is what counts, not whether all of the set-up
    // worked: a window without a renderer can still be closed.
    display_.Init(keys);
    if (display_.hWnd) return true;
    std::fprintf(stderr, "zp_w32: cannot open a window: %s\n", SDL_GetError());
    return false;
}

void SdlHost::setCaption(const char* title) { setWindowCaption(display_.hWnd.get(), title); }

void SdlHost::pumpEvents(KeyTable keys, int32_t& quit) { PumpMessage(keys, quit); }

std::optional<FrameTarget> SdlHost::beginFrame() { return display_.LockFrame(); }

void SdlHost::endFrame() { display_.Present(); }

void SdlHost::closeDisplay() { display_.Close(); }

uint32_t SdlHost::startMusic(const std::string& file) {
    if (!BASS_Init(1, 44100, 0, display_.hWnd.get(), nullptr)) return 0;
    const uint32_t handle = BASS_MusicLoad(0, file.c_str(), 0, 0, BASS_MUSIC_LOOP, 0);
    if (handle) {
        BASS_Start();
        BASS_ChannelPlay(handle, 0);
    } else {
        BASS_Free();
    }
    return handle;
}

void SdlHost::stopMusic(uint32_t handle) {
    if (!handle) return;
    BASS_ChannelStop(handle);
    BASS_Stop();
    BASS_StreamFree(handle);
    BASS_Free();
}
