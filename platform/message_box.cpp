/*
 * Shows a message through SDL and, when SDL cannot, writes the reason and the message itself as
 * diagnostics so that the text is not lost.
 */
#include "platform/message_box.h"

#include <SDL.h>

#include <string>

#include "common/message_catalogue.h"
#include "common/message_format.h"
#include "platform/desktop_diagnostics.h"

uint32_t messageBoxFlags(uint32_t style) {
    // The icon is read from bits 4 to 7 alone; the other bits do not change the choice.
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
    if (!caption) caption = _("Error");
    // The fallback below joins `text` to a std::string, which a null pointer would break.
    if (!text) text = "";
    if (SDL_ShowSimpleMessageBox(messageBoxFlags(style), caption, text, nullptr) != 0) {
        // Say why first: a box that fails for want of fonts must not look like a missing display.
        const Diagnostics& diagnostics = desktopDiagnostics();
        diagnostics.error(formatMessage(_("cannot show a message box: {0}"), SDL_GetError()));
        diagnostics.verbatim(std::string(caption) + ": " + text + "\n");
    }
}
