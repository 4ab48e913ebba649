#pragma once

#include <string>
#include <vector>

#include "tools/issue/codecs/slot_codec.h"

// Contents, title and articles: extracted as their stored bytes (.txt) with a
// UTF-8 copy to read (.utf8.txt); packed from either, a UTF-8 text stored in
// the code page with CR LF line ends.
const SlotCodec& textCodec();

// A hand-written UTF-8 text as the issue stores it: each character as its byte
// in the code page, and line ends as CR LF (a lone LF gains its CR). Without a
// code page (raw) the bytes stay as they are but for the line ends. With
// `translit`, a character the code page lacks becomes the nearest it has
// (curly quotes, dashes, the ellipsis, accented letters). Every character that
// cannot be stored, and every byte that is not UTF-8, is one problem; the
// first kMaxListedProblems are listed and the rest counted.
struct EncodedText {
    Bytes bytes;
    std::vector<TextProblem> problems;
    int64_t unlisted = 0;
};
EncodedText encodeText(std::span<const uint8_t> utf8, const CodePageTable* codePage,
                       bool translit = false);

// What --translit writes for a character the code page lacks; empty when it
// knows no stand-in that the code page has.
std::u32string transliterate(char32_t c, const CodePageTable& codePage);
