#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archives/issue_source.h"
#include "common/host.h"

// The reader's host for zptool's offline runs: files from disk and from inside
// archives through the command's IssueSource, as the desktop finds them; no
// window, no keys, no music and no kept state. Saves go to the current
// folder. What the archives had to say (members passed over, archives
// refused) goes to `err` as zptool's warnings.
class DiskHost : public Host {
  public:
    DiskHost(IssueSource& source, std::ostream& err) : source_(source), err_(err) {}

    std::vector<std::string> findFiles(std::string_view pattern) override;
    std::vector<std::string> findFilesIn(const std::string& folder,
                                         std::string_view pattern) override;
    ArchiveIssues issuesInArchive(const std::string& path) override;
    PathKind pathKind(const std::string& path) override;
    std::optional<std::vector<uint8_t>> readRegularFile(const std::string& path,
                                                        int64_t maxBytes) override;
    void showMessageBox(const char*, const char*, uint32_t) override {}
    bool openDisplay(KeyTable table) override;
    void setCaption(const char*) override {}
    InputEvent pumpEvents(int32_t&) override { return {}; }
    std::optional<FrameTarget> beginFrame() override { return std::nullopt; }
    void endFrame() override {}
    void closeDisplay() override {}
    uint32_t startMusic(std::span<const uint8_t>) override { return 0; }
    void stopMusic(uint32_t) override {}
    bool saveFile(const std::string& name, std::span<const uint8_t> bytes) override;

    // readRegularFile with the reason a read failed.
    IssueSource::Read readFile(const std::string& path, int64_t maxBytes);

  private:
    IssueSource& source_;
    std::ostream& err_;

    void tellWarnings();
};
