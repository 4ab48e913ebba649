#include "app/reader.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "app/desktop_keys.h"
#include "app/help_overlay.h"
#include "app/issue_discovery.h"
#include "app/keywords.h"
#include "app/navigation.h"
#include "app/pointer_input.h"
#include "app/reader_session.h"
#include "app/screen_text.h"
#include "app/screenshot.h"
#include "app/shelf_run.h"
#include "common/message_catalogue.h"
#include "common/message_format.h"
#include "common/printable_name.h"
#include "common/screen_size.h"
#include "magazine/code_page_guess.h"
#include "magazine/issue_order.h"
#include "magazine/issue_verdict.h"
#include "magazine/magazine.h"
#include "screens/frame_conversion.h"
#include "screens/gif_loader.h"
#include "screens/help_overlay.h"

namespace {

// An image whose trailer names a directory inside it; anything else (a text,
// a picture, an empty file) is not an issue.
bool isIssue(const Archive& archive) {
    return IssueVerdict::of(archive, IssueNeed::Slots).isIssue();
}

std::string notAnIssueMessage(const std::string& path) {
    return formatMessage(_("{0}: not a ZP*.exe issue! :("), printableName(path));
}

// The reader addresses the image with signed 32-bit offsets.
constexpr int64_t kMaxIssueBytes = INT32_MAX;

std::string saveNotice(bool written, const std::string& name) {
    return formatMessage(written ? _("Saved {0}") : _("Could not save {0}"), name);
}

// The reader's own messages are code page 437 constants; hosts take UTF-8.
std::string fromCp437(const char* text) {
    return CodePageTable::known("cp437")->toUtf8KeepingControls(text ? text : "");
}

}  // namespace

Reader::Reader(Host& host, KeyTable keys, int32_t& quit) : host_(host), keys_(keys), quit_(quit) {}

Reader::~Reader() {
    if (session_ || shelf_) stop();
}

std::optional<int> Reader::openIssue(const std::string& path, std::string& folder) {
    const Host::PathKind kind = path.empty() ? Host::PathKind::Missing : host_.pathKind(path);
    if (kind == Host::PathKind::File) {
        std::optional<std::vector<uint8_t>> bytes = host_.readRegularFile(path, kMaxIssueBytes);
        std::unique_ptr<Archive> archive;
        if (bytes) archive = std::make_unique<Archive>(std::make_unique<Ripper>(*bytes));
        std::string opened = path;
        // A file that is an issue is one, even when it is also an archive (a
        // self-extracting one); any other file read may be an archive of issues.
        if (archive && !isIssue(*archive)) archive = openFromArchive(path, opened);
        if (!archive) {
            host_.showMessageBox(notAnIssueMessage(path).c_str(), nullptr, kMbOk | kMbIconError);
            return 1;
        }
        session_ = std::make_unique<ReaderSession>(std::move(archive));
        folder = std::filesystem::path(opened).parent_path().string();
        return std::nullopt;
    }
    if (kind == Host::PathKind::Folder) folder = path;
    const std::vector<std::string> entries =
        folder.empty() ? host_.findFiles("zp*.exe") : host_.findFilesIn(folder, "zp*.exe");
    // Each file is read once: the one that is an issue is the one opened.
    std::unique_ptr<Archive> archive;
    const std::optional<std::string> issue = pickIssueFile(entries, [&](const std::string& name) {
        const std::optional<std::vector<uint8_t>> bytes = host_.readRegularFile(
            folder.empty() ? name : (std::filesystem::path(folder) / name).string(),
            kMaxIssueBytes);
        if (!bytes) return false;
        archive = std::make_unique<Archive>(std::make_unique<Ripper>(*bytes));
        return isIssue(*archive);
    });
    if (!issue) {
        host_.showMessageBox(kNoIssueMessage, nullptr, kMbOk | kMbIconError);
        return 1;
    }
    session_ = std::make_unique<ReaderSession>(std::move(archive));
    return std::nullopt;
}

std::unique_ptr<Archive> Reader::openFromArchive(const std::string& path, std::string& opened) {
    // The first issue in shelf order; each member is read once, and only the
    // best so far is kept.
    std::unique_ptr<Archive> best;
    IssueOrderKey bestKey;
    for (const std::string& member : host_.findFilesInArchive(path, "zp*.exe")) {
        std::optional<std::vector<uint8_t>> bytes = host_.readRegularFile(member, kMaxIssueBytes);
        if (!bytes) continue;
        auto archive = std::make_unique<Archive>(std::make_unique<Ripper>(*bytes));
        if (!isIssue(*archive)) continue;
        IssueOrderKey key{titleNumber(issueTitle(*archive)), member};
        if (best && !issueBefore(key, bestKey)) continue;
        best = std::move(archive);
        bestKey = std::move(key);
    }
    if (best) opened = bestKey.name;
    return best;
}

std::optional<int> Reader::start(std::string_view arguments, const std::string& path) {
    if (const KeywordMessage* row = matchKeyword(arguments)) {
        host_.showMessageBox(fromCp437(row->message).c_str(), fromCp437(kKeywordCaption).c_str(),
                             kMbOk | kMbIconWarning);
        return 1;
    }
    std::string folder;  // the issue's folder; empty for the current one
    if (const std::optional<int> code = openIssue(path, folder)) return code;
    if (!host_.openDisplay(keys_)) {
        // No window: no key or close request could ever end the loop, so the
        // run ends here instead of hanging unseen.
        host_.closeDisplay();
        session_.reset();
        return 1;
    }
    showIssueCaption();
    const std::vector<std::string> modules =
        folder.empty() ? host_.findFiles("zp*.xm") : host_.findFilesIn(folder, "zp*.xm");
    if (!modules.empty()) {
        const std::optional<std::vector<uint8_t>> module = host_.readRegularFile(
            folder.empty() ? modules.front()
                           : (std::filesystem::path(folder) / modules.front()).string(),
            kMaxModuleBytes);
        if (module) music_ = host_.startMusic(*module);
    }
    return std::nullopt;
}

bool Reader::running() const { return (session_ || shelf_) && !quit_; }

bool Reader::handleOwnKeys() {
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
    // The screen as it is about to be shown: the open issue's, or the shelf's.
    const Screen& screen = session_ ? session_->screen : shelf_->screen;
    const auto drawNow = [&] {
        if (session_) {
            drawScreen(*session_);
        } else if (shelf_->shelf.dirty) {
            shelf_->shelf.draw(shelf_->screen.framebuffer.get());
        }
    };
    bool changed = false;
    if (keys_[kVkM]) {
        keys_[kVkM] = 0;
        muted_ = !muted_;
        host_.muteMusic(music_, muted_);
    }
    if (keys_[kVkF12]) {
        keys_[kVkF12] = 0;
        drawNow();
        changed = true;
        if (const std::optional<std::string> name = freeScreenshotName(host_)) {
            const std::vector<uint8_t> png = screenshotPng(screen);
            host_.showNotice(saveNotice(!png.empty() && host_.saveFile(*name, png), *name));
        } else {
            host_.showNotice(_("Could not save zp_shot_NNN.png: all numbers taken"));
        }
    }
    if (keys_[kVkCopy]) {
        keys_[kVkCopy] = 0;
        // The shelf has no text of its own to copy.
        if (session_) {
            const ScreenText copied =
                ScreenText::of(session_->magazine, session_->navigation, *codePage_);
            host_.showNotice(host_.setClipboardText(copied.text) ? copied.copied
                                                                 : copied.notCopied);
        }
    }
    if (keys_[kVkF1]) {
        clearKeys(keys_);
        drawNow();
        const std::span<const uint32_t> pixels = screen.pixels();
        helpFrame_.assign(pixels.begin(), pixels.end());
        if (session_) {
            drawHelpOverlay(*session_->magazine.font, helpLines(shelf_ != nullptr), helpFrame_);
        } else {
            drawHelpOverlay(shelf_->shelf.font(), shelfHelpLines(), helpFrame_);
        }
        helpShown_ = true;
        return true;
    }
    if (session_) {
        mapPointer(session_->magazine, session_->navigation, keys_, host_.pointerPoint());
        mapDesktopKeys(session_->magazine, session_->navigation, keys_);
    }
    return changed;
}

void Reader::present() {
    const std::span<const uint32_t> shown =
        helpShown_ ? std::span<const uint32_t>(helpFrame_)
                   : (session_ ? session_->screen : shelf_->screen).pixels();
    if (const std::optional<FrameTarget> target = host_.beginFrame()) {
        convertFrame(shown, kScreenWidth, kScreenHeight, target->pixels, target->pitch,
                     target->layout);
    }
    host_.endFrame();
}

void Reader::frame() {
    if (!session_) {
        if (shelf_) shelfFrame();
        return;
    }
    host_.pumpEvents(keys_, quit_);
    bool changed = handleOwnKeys();
    // From a shelf, Escape on the contents leads back to it, not out.
    int32_t backToShelf = 0;
    if (!helpShown_) {
        // The pass draws exactly when the navigation is dirty as it begins.
        changed = changed || session_->navigation.dirty != 0;
        PassReport report;
        readerPass(*session_, keys_, shelf_ ? backToShelf : quit_, &report);
        if (report.save) {
            host_.showNotice(saveNotice(host_.saveFile(report.save->name, report.save->bytes),
                                        report.save->name));
        }
        if (report.picture) {
            if (const std::optional<std::string> line = giflibErrorLine(*report.picture)) {
                host_.writeDiagnostic(*line);
            }
        }
        if (shelf_) shelf_->record(*session_, false);
    }
    if (changed || host_.needsRepaint()) present();
    if (backToShelf) {
        this->backToShelf();
        return;
    }
    // A key the pass acted on leaves the navigation dirty: the next pass draws it.
    if (!quit_ && (helpShown_ || !session_->navigation.dirty)) host_.waitForEvents();
}

std::optional<int> Reader::startShelf(std::span<const std::string> paths) {
    shelf_ = std::make_unique<ShelfRun>(host_, paths);
    if (shelf_->shelf.entries.empty()) {
        shelf_.reset();
        host_.showMessageBox(kNoIssueMessage, nullptr, kMbOk | kMbIconError);
        return 1;
    }
    if (!host_.openDisplay(keys_)) {
        host_.closeDisplay();
        shelf_.reset();
        return 1;
    }
    host_.setCaption(shelf_->shelf.caption().c_str());
    return std::nullopt;
}

int Reader::runShelf(std::span<const std::string> paths) {
    if (const std::optional<int> code = startShelf(paths)) return *code;
    while (running()) frame();
    return stop();
}

void Reader::shelfFrame() {
    host_.pumpEvents(keys_, quit_);
    bool changed = handleOwnKeys();
    Shelf& shelf = shelf_->shelf;
    Shelf::Step step = Shelf::Step::None;
    if (!helpShown_) {
        changed = changed || shelf.dirty;
        if (shelf.dirty) shelf.draw(shelf_->screen.framebuffer.get());
        step = shelf.navigate(keys_, host_.pointerPoint());
    }
    if (changed || host_.needsRepaint()) present();
    if (step == Shelf::Step::Quit) quit_ = 1;
    if (step == Shelf::Step::Open) {
        openFromShelf();
        return;
    }
    if (!quit_ && (helpShown_ || !shelf.dirty)) host_.waitForEvents();
}

void Reader::openFromShelf() {
    session_ = shelf_->openSelected();
    // A file that stopped being an issue since the shelf was made stays shut.
    if (!session_) return;
    showIssueCaption();
    if (const std::optional<std::vector<uint8_t>> module =
            shelf_->moduleFor(shelf_->shelf.entries[shelf_->shelf.selected].path)) {
        music_ = host_.startMusic(*module);
        if (muted_) host_.muteMusic(music_, true);
    }
}

void Reader::showIssueCaption() {
    codePage_ = CodePageGuess::of(*session_->magazine.archive).table();
    host_.setCaption(codePage_->toUtf8KeepingControls(session_->magazine.title).c_str());
}

void Reader::backToShelf() {
    shelf_->record(*session_, true);
    host_.stopMusic(music_);
    music_ = 0;
    session_.reset();
    shelf_->shelf.dirty = true;
    host_.setCaption(shelf_->shelf.caption().c_str());
}

int Reader::stop() {
    if (!session_ && !shelf_) return 0;
    if (session_ && shelf_) shelf_->record(*session_, true);
    host_.stopMusic(music_);
    music_ = 0;
    host_.closeDisplay();
    session_.reset();
    codePage_.reset();
    shelf_.reset();
    helpShown_ = false;
    helpFrame_.clear();
    return 0;
}

int Reader::run(std::string_view arguments, const std::string& path) {
    if (const std::optional<int> code = start(arguments, path)) return *code;
    while (running()) frame();
    return stop();
}
