/*
 * Serves the reader's host calls from memory shared with the page: input waits in events_, the
 * frame is drawn into pixels_, and music_ holds the loaded module. The page fills the queue
 * through queueKey and queuePointer, and the reader drains it through pumpEvents. openDisplay has
 * to come before beginFrame, which gives no target while pixels_ is empty.
 */
#include "web/web_host.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <utility>

#include "common/regular_file.h"
#include "common/screen_size.h"

// The page's side (web/reader.js): a message over the canvas, the document title.
EM_JS(void, zpShowMessage, (const char* caption, const char* text),
      { Module.zpShowMessage(UTF8ToString(caption), UTF8ToString(text)); });
EM_JS(void, zpSetCaption, (const char* title), { Module.zpSetCaption(UTF8ToString(title)); });
// slice copies the bytes out of the WebAssembly heap, so the page's download does not depend on
// memory the caller may free or reuse.
EM_JS(void, zpOfferDownload, (const char* name, const uint8_t* bytes, size_t length),
      { Module.zpOfferDownload(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length)); });

namespace {

// The part of a search pattern after its last dot: "exe" for "zp*.exe".
std::string_view extensionOf(std::string_view name) {
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
}

}  // namespace

WebHost::WebHost(std::string issuePath, std::string modulePath)
    : issuePath_(std::move(issuePath)), modulePath_(std::move(modulePath)) {}

WebHost::~WebHost() = default;

std::vector<std::string> WebHost::findFiles(std::string_view pattern) {
    const std::string_view extension = extensionOf(pattern);
    if (extension == "exe" && !issuePath_.empty()) return {issuePath_};
    if (extension == "xm" && !modulePath_.empty()) return {modulePath_};
    return {};
}

void WebHost::showMessageBox(const char* text, const char* caption, uint32_t /*style*/) {
    zpShowMessage(caption ? caption : "Zephyrine", text ? text : "");
}

bool WebHost::openDisplay(KeyTable keys) {
    clearKeys(keys);
    // Input queued before the display opened is dropped. The buffer starts as zeros, four bytes a
    // pixel: 640 x 480 x 4 = 1,228,800.
    events_.clear();
    pixels_.assign(size_t{kScreenPixels} * 4, 0);
    return true;
}

void WebHost::setCaption(const char* title) { zpSetCaption(title ? title : ""); }

InputEvent WebHost::pumpEvents(int32_t& /*quit*/) {
    // An empty queue answers at once with a default InputEvent: waiting here would stall the page.
    if (events_.empty()) return {};
    const InputEvent event = events_.front();
    events_.pop_front();
    return event;
}

std::optional<FrameTarget> WebHost::beginFrame() {
    if (pixels_.empty()) return std::nullopt;
    return FrameTarget{pixels_, kScreenWidth * 4, PixelLayout::Rgba32};
}

void WebHost::endFrame() {}

void WebHost::closeDisplay() {
    events_.clear();
    pixels_.clear();
}

uint32_t WebHost::startMusic(std::span<const uint8_t> module) {
    // Loaded into a local first, so a module that fails leaves music_ as it was. 1 is the only
    // handle given out; 0 means failure, and stopMusic ignores it.
    std::optional<ModulePlayer> music = ModulePlayer::load(module, ModulePlayer::Repeat::Forever);
    if (!music) return 0;
    music_ = std::move(music);
    return 1;
}

void WebHost::stopMusic(uint32_t handle) {
    if (handle != 0) music_.reset();
}

std::optional<std::vector<uint8_t>> WebHost::readRegularFile(const std::string& path,
                                                             int64_t maxBytes) {
    // The leading :: picks the free function; without it this method would call itself for ever.
    return ::readRegularFile(path, maxBytes);
}

bool WebHost::saveFile(const std::string& name, std::span<const uint8_t> bytes) {
    zpOfferDownload(name.c_str(), bytes.data(), bytes.size());
    offered_.insert(name);
    return true;
}

bool WebHost::fileExists(const std::string& name) { return offered_.contains(name); }

void WebHost::writeDiagnostic(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void WebHost::queueKey(int32_t virtualKey, bool down) {
    const InputEvent input = InputEvent::ofKey(virtualKey, down);
    // A key that maps to no input is not queued, so eventsWaiting does not cause a frame for it.
    if (input.kind != InputEvent::Kind::None) events_.push_back(input);
}

void WebHost::queuePointer(const ActionKey& button, std::optional<ScreenPoint> point) {
    events_.push_back({InputEvent::Kind::Press, button.action, button.virtualKey, point});
}
