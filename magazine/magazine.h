#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "magazine/archive.h"
#include "magazine/bitmap_font.h"
#include "magazine/contents_list.h"

// The open issue: its image and directory, contents, font and title, and the
// text layout the title selects. It neither navigates nor draws: what is shown
// and where the reader stands are app/'s Navigation, the pixels screens/' Screen.
//
// Reading is not quite read-only: a text line read from the contents or an
// article (TextBlock::getLine) rewrites the NUL bytes of that line as spaces in
// the issue image, for good. Drawing a screen therefore changes the image, and
// an article saved afterwards holds those spaces, as the reader always wrote it.
class Magazine {
  public:
    static constexpr int32_t kTitleBytes = 500;

    explicit Magazine(const std::string& fileName);
    // A null archive reads as an empty image.
    explicit Magazine(std::unique_ptr<Archive> archive);
    ~Magazine();

    Magazine(const Magazine&) = delete;
    Magazine& operator=(const Magazine&) = delete;

    std::unique_ptr<Archive> archive;
    std::unique_ptr<ContentsList> contents;
    std::unique_ptr<BitmapFont> font;
    char title[kTitleBytes] = {};
    int32_t linesPerColumn = 21;
    int32_t textTop = 82;
    int32_t textLeft = 0;
    // The first contents line, from 0 up to the line count, that names an
    // item; 0 when none does. Found before the title is read, as it always was:
    // the search blanks NULs of contents lines, which may share bytes with it.
    int32_t firstItemLine = 0;

    // The issue number read from the title by "Zephyrine %d." (0 if none);
    // kept for tools, the reader only derives the layout from it.
    int32_t issueNumber = 0;

    // Colours of the contents and article text: entries 255 and 254 of slot 1,
    // as 0x00RRGGBB (the exports take them from here too). Read from the image
    // on every call, since reading a text may have changed those bytes.
    uint32_t normalColour() const;
    uint32_t highlightColour() const;

  private:
    void findFirstItemLine();
    void readTitle();
    void settleLayout();
};
