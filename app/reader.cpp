#include "app/reader.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/desktop_keys.h"
#include "app/frame_state.h"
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

// An image whose trailer names a directory of slots inside it; anything else
// (a text, a picture, an empty file) is not an issue.
bool isIssue(const Archive& archive) { return IssueVerdict::of(archive, kNeedToShow).isIssue(); }

std::string notAnIssueMessage(const std::string& path) {
    return formatMessage(_("{0}: not a ZP*.exe issue! :("), printableName(path));
}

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
        if (archive && !IssueVerdict::of(*archive, kNeedToStayAnIssue).isIssue()) {
            const Host::ArchiveIssues inside = host_.issuesInArchive(path);
            if (inside.isArchive) {
                ArchiveIssue first = firstIssueInArchive(host_, path, inside);
                if (!first.archive)
                    host_.writeDiagnostic("zp_w32: " + path + ": " + first.whyNone + "\n");
                archive = std::move(first.archive);
                opened = first.path;
            }
        }
        if (!archive || !isIssue(*archive)) {
            host_.showMessageBox(notAnIssueMessage(path).c_str(), nullptr, kMbOk | kMbIconError);
            return 1;
        }
        session_ = std::make_unique<ReaderSession>(std::move(archive));
        folder = std::filesystem::path(opened).parent_path().string();
        openedName_ = std::filesystem::path(opened).filename().string();
        return std::nullopt;
    }
    if (kind == Host::PathKind::Folder) folder = path;
    const std::vector<std::string> entries =
        folder.empty() ? host_.findFiles(kIssuePattern) : host_.findFilesIn(folder, kIssuePattern);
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
    openedName_ = *issue;
    return std::nullopt;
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
    const std::vector<std::string> modules = folder.empty()
                                                 ? host_.findFiles(kModulePattern)
                                                 : host_.findFilesIn(folder, kModulePattern);
    if (const int64_t chosen = moduleFor(openedName_, modules); chosen >= 0) {
        const std::string& name = modules[static_cast<size_t>(chosen)];
        const std::optional<std::vector<uint8_t>> module = host_.readRegularFile(
            folder.empty() ? name : (std::filesystem::path(folder) / name).string(),
            kMaxModuleBytes);
        if (module) music_ = host_.startMusic(*module);
    }
    return std::nullopt;
}

bool Reader::running() const { return (session_ || shelf_) && !quit_; }

VisibleMode Reader::screenMode() const {
    return session_ ? visibleMode(session_->navigation.state) : VisibleMode::Shelf;
}

const Screen& Reader::screen() const { return session_ ? session_->screen : shelf_->screen; }

void Reader::setKey(int32_t key, bool down) {
    if (key > 0 && key < 256) keys_[static_cast<size_t>(key)] = down ? 1 : 0;
}

FrameState& Reader::frameState() { return session_ ? session_->frame : shelf_->frame; }

VisibleMode Reader::mode() const {
    if (session_) return session_->frame.mode;
    return shelf_ ? shelf_->frame.mode : VisibleMode::Title;
}

void Reader::drawShown() {
    if (mode() != VisibleMode::Shelf) {
        drawScreen(*session_);
    } else if (shelf_->frame.redraw) {
        shelf_->shelf.draw(shelf_->screen.framebuffer.get());
        shelf_->frame.redraw = false;
    }
}

bool Reader::handleInput(const InputEvent& input) {
    using Kind = InputEvent::Kind;
    if (input.kind == Kind::None) return false;
    if (input.kind == Kind::Release) {
        setKey(input.key, false);
        return false;
    }
    if (mode() == VisibleMode::Help) {
        // Any key closes the reference and does nothing else (entry 255 is
        // no key; clearKeys leaves it alone too).
        if (input.key <= 0 || input.key >= 255) return false;
        clearKeys(keys_);
        frameState().mode = screenMode();
        return true;
    }
    switch (input.action) {
        case Action::Mute:
            muted_ = !muted_;
            host_.muteMusic(music_, muted_);
            return false;
        case Action::Screenshot:
            drawShown();
            if (const std::optional<std::string> name = freeScreenshotName(host_)) {
                const std::vector<uint8_t> png = screenshotPng(screen());
                host_.showNotice(saveNotice(!png.empty() && host_.saveFile(*name, png), *name));
            } else {
                host_.showNotice(_("Could not save zp_shot_NNN.png: all numbers taken"));
            }
            return true;
        case Action::Copy:
            // The shelf has no text of its own to copy.
            if (mode() != VisibleMode::Shelf) {
                const ScreenText copied =
                    ScreenText::of(session_->magazine, session_->navigation, *codePage_);
                host_.showNotice(host_.setClipboardText(copied.text) ? copied.copied
                                                                     : copied.notCopied);
            }
            return false;
        case Action::Help:
            showHelp();
            return true;
        default:
            break;
    }
    // The shelf reads its keys from the table, the pointer's with their point.
    if (mode() == VisibleMode::Shelf) {
        setKey(input.key, true);
        return false;
    }
    Navigation& navigation = session_->navigation;
    if (input.action == Action::Click || input.action == Action::ClickBack) {
        const Action meaning =
            mapPointer(session_->magazine, navigation, {input.action, input.point});
        if (meaning != Action::None) setKey(actionVirtualKey(meaning), true);
        return false;
    }
    const Action meaning = desktopMeaning(navigation.state, input.action);
    switch (meaning) {
        case Action::FirstPage:
        case Action::LastPage:
            if (showArticlePage(
                    session_->magazine, navigation,
                    meaning == Action::LastPage ? ArticleEnd::Last : ArticleEnd::First)) {
                session_->frame.redraw = true;
            }
            break;
        case Action::None:
            // The navigation's own keys, and keys without a meaning here,
            // which stay in the table; a notch never does, since nothing
            // would release it.
            if (!actionIsNotch(input.action)) setKey(input.key, true);
            break;
        default:
            // What an extra key stands for becomes that key, so that the pass
            // acts on it as on the key itself.
            setKey(actionVirtualKey(meaning), true);
            break;
    }
    return false;
}

void Reader::showHelp() {
    clearKeys(keys_);
    drawShown();
    const std::span<const uint32_t> pixels = screen().pixels();
    helpFrame_.assign(pixels.begin(), pixels.end());
    if (mode() == VisibleMode::Shelf) {
        drawHelpOverlay(shelf_->shelf.font(), shelfHelpLines(), helpFrame_);
    } else {
        drawHelpOverlay(*session_->magazine.font, helpLines(shelf_ != nullptr), helpFrame_);
    }
    frameState().mode = VisibleMode::Help;
}

void Reader::present() {
    const std::span<const uint32_t> shown =
        mode() == VisibleMode::Help ? std::span<const uint32_t>(helpFrame_) : screen().pixels();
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
    bool shown = handleInput(host_.pumpEvents(quit_));
    // From a shelf, Escape on the contents leads back to it, not out.
    int32_t backToShelf = 0;
    if (mode() != VisibleMode::Help) {
        // The pass draws exactly when the frame must be drawn again as it begins.
        shown = shown || session_->frame.redraw;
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
    if (shown || host_.needsRepaint()) present();
    if (backToShelf) {
        this->backToShelf();
        return;
    }
    // A key the pass acted on leaves the frame to be drawn: the next pass draws it.
    if (!quit_ && (mode() == VisibleMode::Help || !session_->frame.redraw)) {
        host_.waitForEvents();
    }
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
    const InputEvent input = host_.pumpEvents(quit_);
    bool shown = handleInput(input);
    Shelf::Step step = Shelf::Step::None;
    if (mode() != VisibleMode::Help) {
        shown = shown || shelf_->frame.redraw;
        drawShown();
        step = shelf_->shelf.navigate(keys_, input.point);
        // A click selects the entry it opens: shown, should the issue not open.
        if (step == Shelf::Step::Moved ||
            (step == Shelf::Step::Open && input.action == Action::Click)) {
            shelf_->frame.redraw = true;
        }
    }
    if (shown || host_.needsRepaint()) present();
    if (step == Shelf::Step::Quit) quit_ = 1;
    if (step == Shelf::Step::Open) {
        openFromShelf();
        return;
    }
    if (!quit_ && (mode() == VisibleMode::Help || !shelf_->frame.redraw)) host_.waitForEvents();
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
    shelf_->frame = {VisibleMode::Shelf, true};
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
    helpFrame_.clear();
    return 0;
}

int Reader::run(std::string_view arguments, const std::string& path) {
    if (const std::optional<int> code = start(arguments, path)) return *code;
    while (running()) frame();
    return stop();
}
