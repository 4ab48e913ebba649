/*
 * Builds the reader's objects from the inside out: a Ripper over the image goes into an Archive,
 * which is handed on to a Magazine or ReaderSession. The Issue overloads build the bytes first.
 */
#include "support/open_magazine.h"

namespace fixtures {

std::unique_ptr<Archive> openArchive(std::span<const uint8_t> image) {
    return std::make_unique<Archive>(std::make_unique<Ripper>(image));
}

std::unique_ptr<Magazine> openMagazine(std::span<const uint8_t> image) {
    return std::make_unique<Magazine>(openArchive(image));
}

std::unique_ptr<Magazine> openMagazine(const Issue& issue) { return openMagazine(issue.build()); }

std::unique_ptr<ReaderSession> openSession(std::span<const uint8_t> image) {
    return std::make_unique<ReaderSession>(openArchive(image));
}

std::unique_ptr<ReaderSession> openSession(const Issue& issue) {
    return openSession(issue.build());
}

}  // namespace fixtures
