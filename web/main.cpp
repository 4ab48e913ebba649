// The reader's entry points for the page (web/reader.js): open an issue, feed
// keys, run a frame per animation callback, hand over the frame's pixels and
// the music's samples. Saved articles and screenshots reach the page through the host.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/screen_lines.h"
#include "common/actions.h"
#include "common/ascii_case.h"
#include "common/content_key.h"
#include "common/frame_point.h"
#include "common/issue_policy.h"
#include "common/json_text.h"
#include "common/regular_file.h"
#include "music/module_player.h"
#include "web/issue_probe.h"
#include "web/web_session.h"

EM_JS(void, zpShowProblem, (const char* name, const char* problem),
      { Module.zpShowMessage("Not an issue", UTF8ToString(name) + ": " + UTF8ToString(problem)); });

namespace {

std::unique_ptr<WebSession> g_session;
// The content key of the open issue's bytes: what its reading position is kept under.
std::string g_contentKey;

// The page's key map from the action table: {"codes": {KeyboardEvent.key:
// virtual key}, "names": {render name in lower case: virtual key}, "list":
// the render names as zptool render lists them, "help": the key that shows the
// key reference, "wheel": {"up": virtual key, "down": virtual key}}.
std::string keyMapJson() {
    std::string codes, names, help, wheel;
    for (const ActionKey& key : actionKeys()) {
        if (key.action == Action::Help && help.empty() && key.domKey) help = key.domKey;
        if (key.notch) {
            if (!wheel.empty()) wheel += ",";
            wheel += (key.action == Action::ScrollUp ? "\"up\":" : "\"down\":") +
                     std::to_string(key.virtualKey);
        }
        if (!key.domKey) continue;
        if (!codes.empty()) codes += ",";
        codes += jsonString(key.domKey) + ":" + std::to_string(key.virtualKey);
    }
    for (const ActionRow& row : actionRows()) {
        if (!row.renderName) continue;
        const std::string name = asciiLowered(row.renderName);
        if (!names.empty()) names += ",";
        names += jsonString(name) + ":" + std::to_string(*renderKeyCode(name));
    }
    // The page's buttons press the first key of these rows.
    const std::string buttons =
        "\"previousPage\":" + std::to_string(actionVirtualKey(Action::PreviousPage)) +
        ",\"nextPage\":" + std::to_string(actionVirtualKey(Action::NextPage)) +
        ",\"back\":" + std::to_string(actionVirtualKey(Action::Back));
    return "{\"codes\":{" + codes + "},\"names\":{" + names +
           "},\"list\":" + jsonString(renderKeyNames()) + ",\"help\":" + jsonString(help) +
           ",\"wheel\":{" + wheel + "},\"buttons\":{" + buttons + "}}";
}

// The screen's text for the page's text layer: {"state": "title", "contents",
// "article" or "picture", "title", "titleX", "titleY", "page" and "pages" (from 1), "lines": [{"x",
// "y" (its top left on the frame, in pixels), "text", "item" (0: none),
// "current", "fg" and "bg" (the colours the frame shows it in, "#rrggbb")}]},
// with "titleFg" and "titleBg" for the title line.
std::string cssColour(uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFFU));
    return std::string("\"") + text + "\"";
}

std::string screenJson(const ScreenLines& screen) {
    static constexpr const char* kStates[] = {"title", "contents", "article", "picture"};
    std::string json = "{\"state\":\"";
    json += kStates[static_cast<size_t>(screen.state)];
    json += "\",\"title\":" + jsonString(screen.title) +
            ",\"titleX\":" + std::to_string(screen.titleX) +
            ",\"titleY\":" + std::to_string(screen.titleY) +
            ",\"titleFg\":" + cssColour(screen.titleColour) +
            ",\"titleBg\":" + cssColour(screen.titleBackground) +
            ",\"page\":" + std::to_string(screen.page) +
            ",\"pages\":" + std::to_string(screen.pages) + ",\"lines\":[";
    for (size_t i = 0; i < screen.lines.size(); ++i) {
        const ScreenLines::Line& line = screen.lines[i];
        if (i > 0) json += ',';
        json += "{\"x\":" + std::to_string(line.x) + ",\"y\":" + std::to_string(line.y) +
                ",\"text\":" + jsonString(line.text) + ",\"item\":" + std::to_string(line.item) +
                ",\"current\":" + (line.current ? "true" : "false") +
                ",\"fg\":" + cssColour(line.colour) + ",\"bg\":" + cssColour(line.background) + "}";
    }
    return json + "]}";
}

}  // namespace

extern "C" {

// Opens the issue at `issuePath` (and the module at `modulePath`, empty for
// none) in the file system's current folder. 1 when the reader runs; 0 when
// the file is no issue or the run ended at once (a message is then shown).
EMSCRIPTEN_KEEPALIVE int zp_open(const char* issuePath, const char* modulePath) {
    g_session.reset();
    if (const std::optional<std::string> problem = issueProblem(issuePath)) {
        zpShowProblem(issuePath, problem->c_str());
        return 0;
    }
    const std::optional<std::vector<uint8_t>> bytes = readRegularFile(issuePath, kMaxIssueBytes);
    g_contentKey = bytes ? contentKey(*bytes) : std::string();
    g_session = std::make_unique<WebSession>(issuePath, modulePath);
    if (!g_session->start()) {
        g_session.reset();
        return 0;
    }
    return 1;
}

// The content key of the issue zp_open opened (16 hex digits).
EMSCRIPTEN_KEEPALIVE const char* zp_content_key() { return g_contentKey.c_str(); }

// Opens article or picture `item` at `page`, as the page's &item=N&page=P asks;
// 1 when the issue holds them, 0 when not (the reader stays where it is).
EMSCRIPTEN_KEEPALIVE int zp_goto(int item, int page) {
    return g_session && g_session->goTo(item, page) ? 1 : 0;
}

// Shows the reading position kept for the issue, when it fits the issue; 1 when it did.
EMSCRIPTEN_KEEPALIVE int zp_resume(int item, int page, int line) {
    return g_session && g_session->resume({item, page, line}) ? 1 : 0;
}

// Where the reader stands, as "ITEM PAGE LINE" (item 0: on the title or the
// contents); empty without an issue.
EMSCRIPTEN_KEEPALIVE const char* zp_position() {
    static std::string text;
    const std::optional<ReadingPosition> position =
        g_session ? g_session->position() : std::nullopt;
    text = position ? std::to_string(position->item) + " " + std::to_string(position->page) + " " +
                          std::to_string(position->line)
                    : std::string();
    return text.c_str();
}

// Ends the open issue: music, display and issue are released.
EMSCRIPTEN_KEEPALIVE void zp_close() { g_session.reset(); }

// The keys the page passes on, as JSON (see keyMapJson).
EMSCRIPTEN_KEEPALIVE const char* zp_keys() {
    static const std::string json = keyMapJson();
    return json.c_str();
}

EMSCRIPTEN_KEEPALIVE void zp_key(int virtualKey, int down) {
    if (g_session) g_session->host().queueKey(virtualKey, down != 0);
}

// A pointer button (PointerEvent.button) let go at (x, y) on the canvas, whose
// box is `width` by `height` in the same units (CSS pixels): the frame scaled
// to the box. 1 when the reader uses that button (the page then keeps it from
// the browser), 0 when not.
EMSCRIPTEN_KEEPALIVE int zp_pointer(int button, double x, double y, double width, double height) {
    for (const ActionKey& key : actionKeys()) {
        if (key.domButton < 0 || key.domButton != button) continue;
        if (g_session) {
            g_session->host().queuePointer(key, framePointAt(x, y, {0, 0, width, height}));
        }
        return 1;
    }
    return 0;
}

// The text of the screen shown, as JSON (see screenJson); "null" without an
// open issue. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* zp_screen() {
    static std::string json;
    const std::optional<ScreenLines> screen = g_session ? g_session->screenLines() : std::nullopt;
    json = screen ? screenJson(*screen) : "null";
    return json.c_str();
}

// One animation frame: 1 when a new frame is in zp_pixels(), 0 when the screen
// stands, 2 when the run has ended (Escape on the contents).
EMSCRIPTEN_KEEPALIVE int zp_frame() {
    if (!g_session) return 2;
    if (!g_session->running()) return 2;
    const bool presented = g_session->step();
    if (!g_session->running()) return 2;
    return presented ? 1 : 0;
}

// The last frame, 640x480 pixels of bytes R, G, B, 255; null without an issue.
EMSCRIPTEN_KEEPALIVE const uint8_t* zp_pixels() {
    return g_session ? g_session->host().pixels() : nullptr;
}

// Fills `frames` stereo frames at `stereo` with the module's next samples;
// returns the frames that carry music (0 without a module).
EMSCRIPTEN_KEEPALIVE int zp_music(float* stereo, int frames, int sampleRate) {
    if (frames <= 0) return 0;
    const std::span<float> out(stereo, static_cast<size_t>(frames) * 2);
    ModulePlayer* music = g_session ? g_session->host().music() : nullptr;
    if (!music) {
        std::fill(out.begin(), out.end(), 0.0F);
        return 0;
    }
    return static_cast<int>(music->render(sampleRate, out));
}

}  // extern "C"
