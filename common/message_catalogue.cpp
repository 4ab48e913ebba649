/*
 * Sends each text through one process-wide lookup, read without a lock: set it before other
 * threads ask.
 */
#include "common/message_catalogue.h"

namespace {

MessageLookup gLookup;

}  // namespace

void setMessageLookup(MessageLookup lookup) { gLookup = lookup; }

const char* messageText(const char* msgid) { return gLookup.text ? gLookup.text(msgid) : msgid; }

const char* messagePlural(const char* one, const char* many, uint64_t count) {
    if (gLookup.plural) return gLookup.plural(one, many, count);
    return count == 1 ? one : many;
}
