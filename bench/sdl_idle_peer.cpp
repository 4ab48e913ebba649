// The peers of the desktop figures in bench/run: minimal SDL2 programs with a
// 640x480 window, measured beside the reader under the same X server.
//   zp_idle_peer still   shows one frame, then pumps events and presents nothing
//                        (waiting for them, as a program that draws only on change)
//   zp_idle_peer every   presents every frame, at most 60 a second
// Either ends when its window is closed.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool every = argc > 1 && std::strcmp(argv[1], "every") == 0;
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "zp_idle_peer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow(every ? "peer every" : "peer still", SDL_WINDOWPOS_CENTERED,
                         SDL_WINDOWPOS_CENTERED, 640, 480, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "zp_idle_peer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    bool running = true;
    while (running) {
        SDL_Event event;
        if (every) {
            const uint64_t start = SDL_GetTicks64();
            while (SDL_PollEvent(&event)) running = running && event.type != SDL_QUIT;
            SDL_RenderClear(renderer);
            SDL_RenderPresent(renderer);
            const uint64_t spent = SDL_GetTicks64() - start;
            if (spent < 16) SDL_Delay(static_cast<uint32_t>(16 - spent));
        } else if (SDL_WaitEventTimeout(&event, 500)) {
            running = event.type != SDL_QUIT;
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
