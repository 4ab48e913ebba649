#pragma once

#include <cstdint>

// The one catalogue of the words the reader and the tools say to a person,
// built for GNU gettext: every such text is an English msgid in the sources,
// marked for xgettext (po/zp-reader.pot, made by .ci/check-messages):
//   _("Saved {0}")                  a text looked up where it is used;
//   N_("Keys")                      a text in a table, looked up with _(name) later;
//   P_("{0} issue", "{0} issues", n) a text with a count, in the plural form n takes.
// Whole sentences, arguments by position (formatMessage), so that a translation
// can put them where its language wants them. The texts the reader's format
// fixes (the keyword messages, "No ZP*.exe found! :(", the article file name,
// the window's class and first caption, giflib's line) are not in it.
//
// The front end sets the lookup once, before anything is said; until then, and
// where it sets none, the English msgid is the text. The core asks through the
// same functions, so the browser's page and the desktop answer in the same words.
struct MessageLookup {
    // The translation of `msgid`, or `msgid` itself; as gettext.
    const char* (*text)(const char* msgid) = nullptr;
    // The form of `one`/`many` that `count` takes; as ngettext.
    const char* (*plural)(const char* one, const char* many, uint64_t count) = nullptr;
};

// Replaces the lookup; a member left null answers with the English msgid.
void setMessageLookup(MessageLookup lookup);

// The text of `msgid` in the language of the front end.
const char* messageText(const char* msgid);
// The form of the text for `count`: `one` for 1 and `many` otherwise in English.
const char* messagePlural(const char* one, const char* many, uint64_t count);

// The markers xgettext looks for (-k_ -kN_ -kP_:1,2).
#define _(msgid) messageText(msgid)
#define N_(msgid) msgid
#define P_(one, many, count) messagePlural(one, many, count)
