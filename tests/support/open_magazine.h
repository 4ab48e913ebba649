#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "app/reader_session.h"
#include "magazine/archive.h"
#include "magazine/magazine.h"
#include "support/fixtures.h"

namespace fixtures {

// An issue opened from bytes in memory, as the reader opens its file: Ripper,
// Archive, then Magazine (or only the first two), or the whole ReaderSession.
std::unique_ptr<Archive> openArchive(std::span<const uint8_t> image);
std::unique_ptr<Magazine> openMagazine(std::span<const uint8_t> image);
std::unique_ptr<Magazine> openMagazine(const Issue& issue);
std::unique_ptr<ReaderSession> openSession(std::span<const uint8_t> image);
std::unique_ptr<ReaderSession> openSession(const Issue& issue);

}  // namespace fixtures
