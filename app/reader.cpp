#include "app/reader.h"

#include <string>
#include <vector>

#include "app/issue_discovery.h"
#include "app/keywords.h"
#include "app/navigation.h"
#include "common/screen_size.h"
#include "magazine/magazine.h"
#include "screens/frame_conversion.h"

Reader::Reader(Host& host, KeyTable keys, int32_t& quit) : host_(host), keys_(keys), quit_(quit) {}

Reader::~Reader() {
    if (magazine_) stop();
}

std::optional<int> Reader::start(std::string_view arguments) {
    if (const KeywordMessage* row = matchKeyword(arguments)) {
        host_.showMessageBox(row->message, kKeywordCaption, kMbOk | kMbIconWarning);
        return 1;
    }
    const std::vector<std::string> entries = host_.findFiles("zp*.exe");
    const std::optional<std::string> issue = pickIssueFile(entries);
    if (!issue) {
        host_.showMessageBox(kNoIssueMessage, nullptr, kMbOk | kMbIconError);
        return 1;
    }

    magazine_ = std::make_unique<Magazine>(*issue);
    if (!host_.openDisplay(keys_)) {
        // No window: no key or close request could ever end the loop, so the
        // run ends here instead of hanging unseen.
        host_.closeDisplay();
        magazine_.reset();
        return 1;
    }
    host_.setCaption(magazine_->title);
    const std::vector<std::string> modules = host_.findFiles("zp*.xm");
    if (!modules.empty()) music_ = host_.startMusic(modules.front());
    return std::nullopt;
}

bool Reader::running() const { return magazine_ && !quit_; }

void Reader::frame() {
    if (!magazine_) return;
    host_.pumpEvents(keys_, quit_);
    readerPass(*magazine_, keys_, quit_);
    if (const std::optional<FrameTarget> target = host_.beginFrame()) {
        convertFrame(std::span(magazine_->framebuffer.get(), size_t{kScreenPixels}), kScreenWidth,
                     kScreenHeight, target->pixels, target->pitch, target->layout);
    }
    host_.endFrame();
}

int Reader::stop() {
    if (!magazine_) return 0;
    host_.stopMusic(music_);
    music_ = 0;
    host_.closeDisplay();
    magazine_.reset();
    return 0;
}

int Reader::run(std::string_view arguments) {
    if (const std::optional<int> code = start(arguments)) return *code;
    while (running()) frame();
    return stop();
}
