#include "app/reader_session.h"

#include <utility>

ReaderSession::ReaderSession(const std::string& fileName)
    : magazine(std::make_unique<Archive>(fileName)), navigation(magazine) {}

ReaderSession::ReaderSession(std::unique_ptr<Archive> archive)
    : magazine(std::move(archive)), navigation(magazine) {}

ReaderSession::ReaderSession(std::unique_ptr<Archive> archive,
                             std::unique_ptr<uint32_t[]> framebuffer)
    : magazine(std::move(archive)), screen(std::move(framebuffer)), navigation(magazine) {}

ReaderSession::~ReaderSession() {
    // Released in this order: the open article, the framebuffer, the font, the
    // contents, and last the archive with the issue image they all point into.
    // A framebuffer handed in may have been taken back already.
    navigation.article.reset();
    screen.framebuffer.reset();
    magazine.font.reset();
    magazine.contents.reset();
    magazine.archive.reset();
}
