#include "tools/text/issue_text.h"

#include "tools/issue/issue_file.h"

Result<std::unique_ptr<Magazine>> openMagazine(const std::string& path) {
    Result<OpenIssue> opened = openIssue(path);
    if (!opened) return Error{opened.error()};
    return std::make_unique<Magazine>(std::move(opened->archive));
}

const CodePageTable& codePageNamed(const std::string& name) {
    static const CodePageTable cp437 = *CodePageTable::named("cp437");
    static const CodePageTable cp852 = *CodePageTable::named("cp852");
    return name == "cp852" ? cp852 : cp437;
}
