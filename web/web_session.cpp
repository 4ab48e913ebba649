#include "web/web_session.h"

#include "magazine/magazine.h"

WebSession::WebSession(const std::string& issuePath, const std::string& modulePath)
    : host_(issuePath, modulePath), reader_(host_, keys_, quit_) {}

WebSession::~WebSession() { reader_.stop(); }

bool WebSession::start() { return !reader_.start("").has_value(); }

bool WebSession::step() {
    const Magazine* magazine = reader_.magazine();
    if (!reader_.running() || !magazine) return false;
    // A pass changes the screen only by drawing a dirty magazine, and only a
    // key makes it dirty: with neither, the frame on the canvas stands.
    if (!host_.eventsWaiting() && !magazine->dirty) return false;
    reader_.frame();
    return true;
}
