#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>

uint32_t messageBoxFlags(uint32_t style) {
    switch (style & 0xF0) {
        case kMbIconError:
            return SDL_MESSAGEBOX_ERROR;
        case kMbIconWarning:
            return SDL_MESSAGEBOX_WARNING;
        default:
            return SDL_MESSAGEBOX_INFORMATION;
    }
}

void showMessageBox(const char* text, const char* caption, uint32_t style) {
    if (!caption) caption = "Error";
    if (!text) text = "";
    if (SDL_ShowSimpleMessageBox(messageBoxFlags(style), caption, text, nullptr) != 0) {
        // Say why first: a box that fails for want of fonts must not look like a missing display.
        std::fprintf(stderr, "zp_w32: cannot show a message box: %s\n", SDL_GetError());
        std::fprintf(stderr, "%s: %s\n", caption, text);
    }
}
