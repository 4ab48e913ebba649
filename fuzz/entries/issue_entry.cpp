#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/navigation.h"
#include "app/reader_session.h"
#include "fuzz/entries/fnv1a.h"
#include "fuzz/entries/fuzz_entries.h"
#include "magazine/issue_verdict.h"

namespace fuzz_entries {

namespace {

constexpr int kKeys[] = {kVkLeft, kVkRight, kVkUp, kVkDown, kVkReturn, kVkEscape, kVkS};
constexpr int kKeyCount = sizeof kKeys / sizeof kKeys[0];
// Enough keys to reach every screen and page of a small issue; more only
// redraw what was drawn, at a whole screen a key.
constexpr size_t kMaxKeys = 16;

// What a screen shows, but for the contents' selection bar. Drawing is
// idempotent for a given screen (the text a draw reads is blanked of NULs the
// first time), so a screen drawn once in an input is not drawn again.
struct Shown {
    ReaderState state;
    int32_t item;
    int32_t articlePage;
    int32_t contentsPage;
    bool operator==(const Shown&) const = default;
};

Shown shownBy(const Navigation& n) {
    return {n.state, n.currentItem, n.articlePage, n.contentsPage};
}

// Articles are saved into the current directory: keep them in `dir` meanwhile.
class WorkingDirectory {
  public:
    explicit WorkingDirectory(const std::filesystem::path& dir)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~WorkingDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

  private:
    std::filesystem::path previous_;
};

}  // namespace

Outcome runIssue(std::span<const uint8_t> input, const std::filesystem::path& saveDir, Want want) {
    const size_t keyCount =
        input.empty() ? 0 : std::min<size_t>({input[0], kMaxKeys, input.size() - 1});
    const std::span<const uint8_t> keys = input.subspan(input.empty() ? 0 : 1, keyCount);
    const std::span<const uint8_t> image = input.subspan(input.empty() ? 0 : 1 + keyCount);

    // The session and its framebuffer live in memory kept from one input to
    // the next: fresh blocks of this size cost more in page faults than a
    // screen costs to draw. Every screen covers the framebuffer whole.
    static std::optional<ReaderSession> slot;
    static std::unique_ptr<uint32_t[]> keptFramebuffer =
        std::make_unique<uint32_t[]>(kScreenPixels);
    ReaderSession* session = &slot.emplace(
        std::make_unique<Archive>(std::make_unique<Ripper>(image)), std::move(keptFramebuffer));
    struct Release {
        ~Release() {
            keptFramebuffer = std::move(slot->screen.framebuffer);
            slot.reset();
        }
    } release;
    Navigation& navigation = session->navigation;
    std::vector<Shown> drawn;
    Fnv1a screens;
    const auto drawWhenNew = [&] {
        if (!session->frame.redraw) return;
        const Shown now = shownBy(navigation);
        if (std::find(drawn.begin(), drawn.end(), now) != drawn.end()) {
            session->frame.redraw = false;
            return;
        }
        drawn.push_back(now);
        drawScreen(*session);
        if (want == Want::Outcome) screens.add(session->screen.pixels());
    };

    const WorkingDirectory inSaveDir(saveDir);
    std::array<uint8_t, 256> keyDown{};
    int32_t quit = 0;
    drawWhenNew();
    for (const uint8_t key : keys) {
        if (quit) break;
        // A key byte names one key, or with its top bit two at once.
        keyDown[kKeys[(key & 0x7F) % kKeyCount]] = 1;
        if (key & 0x80) keyDown[kKeys[(key >> 3) % kKeyCount]] = 1;
        // readerPass's drawing, skipped for a screen already drawn.
        if (navigate(session->magazine, navigation, keyDown, quit)) session->frame.redraw = true;
        drawWhenNew();
    }
    if (want == Want::Checks) return {};

    // The reader's own test of whether to open the file; the fuzzer draws either way.
    const IssueVerdict verdict = IssueVerdict::of(*session->magazine.archive, IssueNeed::Slots);
    std::string line = verdict.isIssue() ? "issue" : "not-an-issue";
    line += " screens=" + std::to_string(drawn.size()) + " pixels=" + screens.hex();
    if (!verdict.isIssue()) line += " reason=" + *verdict.reason();
    return {.line = line};
}

}  // namespace fuzz_entries
