/*
 * Turns a --codepage value into a character table, either guessed from the archive or looked up by
 * name.
 */
#include "tools/text/issue_text.h"

#include "magazine/code_page_guess.h"

const CodePageTable& codePageNamed(const std::string& name) {
    const CodePageTable* table = CodePageTable::known(name);
    // The fallback is dereferenced unchecked, so cp437 must stay a known name.
    return table ? *table : *CodePageTable::known("cp437");
}

CodePageTable codePageFor(const std::string& option, const Archive& archive) {
    if (option == "auto") return CodePageGuess::of(archive).table();
    return codePageNamed(option);
}
