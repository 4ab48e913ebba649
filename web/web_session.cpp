#include "web/web_session.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/reader_session.h"

WebSession::WebSession(const std::string& issuePath, const std::string& modulePath)
    : host_(issuePath, modulePath), reader_(host_, keys_, quit_) {}

WebSession::~WebSession() { reader_.stop(); }

bool WebSession::start() { return !reader_.start("").has_value(); }

bool WebSession::step() {
    const ReaderSession* session = reader_.session();
    if (!reader_.running() || !session) return false;
    // A pass changes the screen only by drawing when the navigation is dirty,
    // and only a key makes it dirty: with neither, the frame on the canvas stands.
    if (!host_.eventsWaiting() && !session->navigation.dirty) return false;
    reader_.frame();
    return true;
}

std::vector<WebSession::SavedFile> WebSession::takeSaves() {
    std::vector<SavedFile> saves;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(error) || !name.starts_with("cikk_") || !name.ends_with(".txt"))
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        SavedFile save{name, std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                                  std::istreambuf_iterator<char>())};
        in.close();
        std::filesystem::remove(entry.path(), error);
        saves.push_back(std::move(save));
    }
    return saves;
}
