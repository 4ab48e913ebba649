#include "tools/text/issue_text.h"

#include "magazine/code_page_guess.h"
#include "tools/issue/issue_file.h"

Result<std::unique_ptr<Magazine>> openMagazine(const std::string& path) {
    Result<OpenIssue> opened = openIssue(path);
    if (!opened) return Error{opened.error()};
    return std::make_unique<Magazine>(std::move(opened->archive));
}

const CodePageTable& codePageNamed(const std::string& name) {
    const CodePageTable* table = CodePageTable::known(name);
    return table ? *table : *CodePageTable::known("cp437");
}

CodePageTable codePageFor(const std::string& option, const Archive& archive) {
    if (option == "auto") return CodePageGuess::of(archive).table();
    return codePageNamed(option);
}
