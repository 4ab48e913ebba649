#include "app/reader.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/desktop_keys.h"
#include "app/help_overlay.h"
#include "app/issue_discovery.h"
#include "app/keywords.h"
#include "app/navigation.h"
#include "app/screenshot.h"
#include "common/screen_size.h"
#include "magazine/issue_verdict.h"
#include "magazine/magazine.h"
#include "screens/frame_conversion.h"

namespace {

// An image whose trailer names a directory inside it; anything else (a text,
// a picture, an empty file) is not an issue.
bool isIssue(const Archive& archive) {
    return IssueVerdict::of(archive, IssueNeed::Slots).isIssue();
}

std::string notAnIssueMessage(const std::string& path) {
    return path + ": not a ZP*.exe issue! :(";
}

}  // namespace

Reader::Reader(Host& host, KeyTable keys, int32_t& quit) : host_(host), keys_(keys), quit_(quit) {}

Reader::~Reader() {
    if (magazine_) stop();
}

std::optional<int> Reader::openIssue(const std::string& path, std::string& folder) {
    const Host::PathKind kind = path.empty() ? Host::PathKind::Missing : host_.pathKind(path);
    if (kind == Host::PathKind::File) {
        std::optional<std::vector<uint8_t>> bytes = host_.readRegularFile(path);
        std::unique_ptr<Archive> archive;
        if (bytes) archive = std::make_unique<Archive>(std::make_unique<Ripper>(*bytes));
        if (!archive || !isIssue(*archive)) {
            host_.showMessageBox(notAnIssueMessage(path).c_str(), nullptr, kMbOk | kMbIconError);
            return 1;
        }
        magazine_ = std::make_unique<Magazine>(std::move(archive));
        folder = std::filesystem::path(path).parent_path().string();
        return std::nullopt;
    }
    if (kind == Host::PathKind::Folder) folder = path;
    const std::vector<std::string> entries =
        folder.empty() ? host_.findFiles("zp*.exe") : host_.findFilesIn(folder, "zp*.exe");
    const std::optional<std::string> issue = pickIssueFile(entries);
    if (!issue) {
        host_.showMessageBox(kNoIssueMessage, nullptr, kMbOk | kMbIconError);
        return 1;
    }
    magazine_ = std::make_unique<Magazine>(
        folder.empty() ? *issue : (std::filesystem::path(folder) / *issue).string());
    return std::nullopt;
}

std::optional<int> Reader::start(std::string_view arguments, const std::string& path) {
    if (const KeywordMessage* row = matchKeyword(arguments)) {
        host_.showMessageBox(row->message, kKeywordCaption, kMbOk | kMbIconWarning);
        return 1;
    }
    std::string folder;  // the issue's folder; empty for the current one
    if (const std::optional<int> code = openIssue(path, folder)) return code;

    if (!host_.openDisplay(keys_)) {
        // No window: no key or close request could ever end the loop, so the
        // run ends here instead of hanging unseen.
        host_.closeDisplay();
        magazine_.reset();
        return 1;
    }
    host_.setCaption(magazine_->title);
    const std::vector<std::string> modules =
        folder.empty() ? host_.findFiles("zp*.xm") : host_.findFilesIn(folder, "zp*.xm");
    if (!modules.empty()) {
        music_ = host_.startMusic(folder.empty()
                                      ? modules.front()
                                      : (std::filesystem::path(folder) / modules.front()).string());
    }
    return std::nullopt;
}

bool Reader::running() const { return magazine_ && !quit_; }

bool Reader::handleOwnKeys() {
    Magazine& magazine = *magazine_;
    if (helpShown_) {
        // Entry 255 is no key (clearKeys leaves it alone too).
        const auto keys = keys_.first<255>();
        if (std::none_of(keys.begin(), keys.end(), [](uint8_t down) { return down != 0; })) {
            return false;
        }
        // Any key closes the reference and does nothing else.
        clearKeys(keys_);
        helpShown_ = false;
        return true;
    }
    bool changed = false;
    if (keys_[kVkM]) {
        keys_[kVkM] = 0;
        muted_ = !muted_;
        host_.muteMusic(music_, muted_);
    }
    if (keys_[kVkF12]) {
        keys_[kVkF12] = 0;
        drawScreen(magazine);  // the screen as it is about to be shown
        changed = true;
        if (const std::optional<SaveOutcome> saved = saveScreenshot(magazine)) {
            host_.showNotice((saved->written ? "Saved " : "Could not save ") + saved->name);
        } else {
            host_.showNotice("Could not save zp_shot_NNN.png: all numbers taken");
        }
    }
    if (keys_[kVkF1]) {
        clearKeys(keys_);
        drawScreen(magazine);
        const std::span<const uint32_t> screen(magazine.framebuffer.get(), size_t{kScreenPixels});
        helpFrame_.assign(screen.begin(), screen.end());
        drawHelpOverlay(magazine, helpFrame_);
        helpShown_ = true;
        return true;
    }
    mapDesktopKeys(magazine, keys_);
    return changed;
}

void Reader::present() {
    const std::span<const uint32_t> shown =
        helpShown_ ? std::span<const uint32_t>(helpFrame_)
                   : std::span<const uint32_t>(magazine_->framebuffer.get(), size_t{kScreenPixels});
    if (const std::optional<FrameTarget> target = host_.beginFrame()) {
        convertFrame(shown, kScreenWidth, kScreenHeight, target->pixels, target->pitch,
                     target->layout);
    }
    host_.endFrame();
}

void Reader::frame() {
    if (!magazine_) return;
    host_.pumpEvents(keys_, quit_);
    bool changed = handleOwnKeys();
    if (!helpShown_) {
        // The pass draws exactly when the Magazine is dirty as it begins.
        changed = changed || magazine_->dirty != 0;
        std::optional<SaveOutcome> saved;
        readerPass(*magazine_, keys_, quit_, &saved);
        if (saved) host_.showNotice((saved->written ? "Saved " : "Could not save ") + saved->name);
    }
    if (changed || host_.needsRepaint()) present();
    // A key the pass acted on leaves the Magazine dirty: the next pass draws it.
    if (!quit_ && (helpShown_ || !magazine_->dirty)) host_.waitForEvents();
}

int Reader::stop() {
    if (!magazine_) return 0;
    host_.stopMusic(music_);
    music_ = 0;
    host_.closeDisplay();
    magazine_.reset();
    helpShown_ = false;
    helpFrame_.clear();
    return 0;
}

int Reader::run(std::string_view arguments, const std::string& path) {
    if (const std::optional<int> code = start(arguments, path)) return *code;
    while (running()) frame();
    return stop();
}
