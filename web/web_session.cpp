/*
 * Drives the reader for the page one frame at a time and translates between its session and the
 * page's positions. Until the reader has a session, step and the position calls do nothing and
 * answer false or no value.
 */
#include "web/web_session.h"

#include "app/navigation.h"
#include "app/reader_session.h"

WebSession::WebSession(const std::string& issuePath, const std::string& modulePath)
    : host_(issuePath, modulePath), reader_(host_, keys_, quit_) {}

// Stopped here while host_, keys_ and quit_, which the reader was given, still exist.
WebSession::~WebSession() { reader_.stop(); }

// The reader's start returns a value only when the run ended at once.
bool WebSession::start() { return !reader_.start("").has_value(); }

bool WebSession::step() {
    const ReaderSession* session = reader_.session();
    if (!reader_.running() || !session) return false;
    // A pass changes the screen only by drawing when its frame must be drawn
    // again, and only an input makes it so: with neither, the frame on the
    // canvas stands.
    if (!host_.eventsWaiting() && !session->frame.redraw) return false;
    reader_.frame();
    return true;
}

std::optional<ScreenLines> WebSession::screenLines() const {
    ReaderSession* session = reader_.session();
    const CodePageTable* codePage = reader_.codePage();
    if (!session || !codePage) return std::nullopt;
    return ScreenLines::of(session->magazine, session->navigation, *codePage);
}

bool WebSession::goTo(int32_t item, int32_t page) {
    ReaderSession* session = reader_.session();
    if (!session) return false;
    // An item without a contents line is refused before the session is touched; resume instead
    // brings its own line.
    const std::optional<int32_t> line = contentsLineOf(session->magazine, item);
    return line && openPosition(*session, {item, page, *line});
}

bool WebSession::resume(const ReadingPosition& position) {
    ReaderSession* session = reader_.session();
    return session && openPosition(*session, position);
}

std::optional<ReadingPosition> WebSession::position() const {
    const ReaderSession* session = reader_.session();
    if (!session) return std::nullopt;
    const Navigation& navigation = session->navigation;
    return ReadingPosition{navigation.currentItem, navigation.articlePage, navigation.selectedLine};
}
