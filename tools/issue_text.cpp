/*
 * Opens an issue as a Magazine and finds code page tables by name.
 */
#include "tools/issue_text.h"

#include <filesystem>
#include <system_error>

#include "tools/issue_file.h"

Result<std::unique_ptr<Magazine>> openMagazine(const std::string& path) {
    std::error_code error;
    // Pipes and devices stop here; missing paths and directories go on to openIssue, which gives
    // the system's reason.
    if (std::filesystem::exists(path, error) && !std::filesystem::is_directory(path, error) &&
        !std::filesystem::is_regular_file(path, error)) {
        return Error{"not a regular file"};
    }
    Result<OpenIssue> opened = openIssue(path);
    if (!opened) return Error{opened.error()};
    return std::make_unique<Magazine>(std::move(opened->archive));
}

const CodePageTable& codePageNamed(const std::string& name) {
    // Built once, so the returned references stay valid; names other than cp852 get cp437.
    static const CodePageTable cp437 = *CodePageTable::named("cp437");
    static const CodePageTable cp852 = *CodePageTable::named("cp852");
    return name == "cp852" ? cp852 : cp437;
}
