#pragma once

#include "support/fixtures.h"
#include "tools/formats/xm_writer.h"

// The issue and module the reader's end-to-end runs use.
namespace fixtures {

// A short song (two patterns, about two seconds) with a square lead, a sine bass
// and a noise hi-hat; it ends unless played in a loop.
XmSong readerSong();
Bytes readerModule();

// Issue 42 with a title picture, a contents page of articles and a long article.
Issue readerIssue();

}  // namespace fixtures
