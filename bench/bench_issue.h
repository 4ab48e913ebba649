#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/reader_session.h"
#include "support/fixtures.h"

// An issue the size of a real one (about 8 MB): a background and a title
// picture, a contents list of several pages, long articles with colour and
// underline codes, and 640x480 GIF pictures of 256 colours. Built once per run.
struct BenchIssue {
    fixtures::Bytes bytes;
    std::filesystem::path file;  // the same bytes on disk, for the loaders

    fixtures::Bytes gif;      // one of the issue's GIF pictures
    fixtures::Bytes picture;  // the background picture (640x480 indices)
    fixtures::Bytes palette;  // its 6-bit palette

    // Contents lines: the first item line (a picture), an article line from
    // the middle of the list, and the first picture line.
    int32_t firstItemLine = 0;
    int32_t articleLine = 0;
    int32_t pictureLine = 0;

    // A session over a private copy of the bytes, as the reader holds it.
    std::unique_ptr<ReaderSession> open() const;
};

// The run's issue, built on first use; its file lives in a temporary folder
// removed at exit.
const BenchIssue& benchIssue();
