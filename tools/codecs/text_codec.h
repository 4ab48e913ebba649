#pragma once

#include "tools/codecs/slot_codec.h"

// Contents, title and articles: extracted as their stored bytes (.txt) with a
// UTF-8 copy to read (.utf8.txt); packed from either, a UTF-8 text stored in
// the code page with CR LF line ends.
const SlotCodec& textCodec();

// A hand-written UTF-8 text as the issue stores it: each character as its byte
// in the code page, and line ends as CR LF (a lone LF gains its CR). Without a
// code page (raw) the bytes stay as they are but for the line ends.
Result<Bytes> encodeText(std::span<const uint8_t> utf8, const CodePageTable* codePage);
