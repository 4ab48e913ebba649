// The reader: finds the issue in the current directory, shows it in a window and
// plays its module until Escape on the contents or a closed window ends the run.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/issue_discovery.h"
#include "app/keywords.h"
#include "app/navigation.h"
#include "magazine/magazine.h"
#include "platform/display.h"
#include "platform/file_search.h"
#include "platform/message_box.h"
#include "platform/music.h"
#include "platform/window.h"

namespace {

std::optional<std::string> findIssueFile() {
    const std::vector<std::string> entries = findFiles("zp*.exe");
    std::optional<std::string> issue = pickIssueFile(entries);
    if (!issue) showMessageBox(kNoIssueMessage, nullptr, kMbOk | kMbIconError);
    return issue;
}

// The handle of the playing module, or 0 when the reader runs silent.
uint32_t startMusic(SDL_Window* window) {
    const std::vector<std::string> modules = findFiles("zp*.xm");
    if (modules.empty()) return 0;
    if (!BASS_Init(1, 44100, 0, window, nullptr)) return 0;
    const uint32_t handle = BASS_MusicLoad(0, modules.front().c_str(), 0, 0, BASS_MUSIC_LOOP, 0);
    if (handle) {
        BASS_Start();
        BASS_ChannelPlay(handle, 0);
    } else {
        BASS_Free();
    }
    return handle;
}

void stopMusic(uint32_t handle) {
    if (!handle) return;
    BASS_ChannelStop(handle);
    BASS_Stop();
    BASS_StreamFree(handle);
    BASS_Free();
}

int run(const std::string& arguments) {
    Display display;
    if (const KeywordMessage* row = matchKeyword(arguments)) {
        showMessageBox(row->message, kKeywordCaption, kMbOk | kMbIconWarning);
        return 1;
    }
    const std::optional<std::string> issue = findIssueFile();
    if (!issue) return 1;

    auto magazine = std::make_unique<Magazine>(*issue);
    display.Init();
    if (!display.hWnd) {
        // No window (no display to open one on): no key or close request could
        // ever end the loop, so the run ends here instead of hanging unseen.
        std::fprintf(stderr, "zp_w32: cannot open a window: %s\n", SDL_GetError());
        display.Close();
        return 1;
    }
    setWindowCaption(display.hWnd.get(), magazine->title);
    const uint32_t music = startMusic(display.hWnd.get());

    while (!g_quit) {
        PumpMessage();
        readerPass(*magazine);
        display.Present(magazine->framebuffer.get());
    }

    stopMusic(music);
    display.Close();
    magazine.reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    SDL_SetMainReady();
    const std::vector<const char*> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int code = run(argumentText(arguments));
    SDL_Quit();
    return code;
}
