#include "tools/commands/command.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <system_error>
#include <utility>

#include "magazine/magazine.h"
#include "tools/commands/command_parser.h"
#include "tools/text/issue_text.h"

namespace {

// What was opened from `path`, or nothing once the command has failed.
template <class T>
std::optional<T> openedOrFail(Result<T> opened, const std::string& path, CommandContext& context) {
    if (!opened) {
        context.fail(path + ": " + opened.error());
        return std::nullopt;
    }
    return std::move(*opened);
}

}  // namespace

void CommandContext::fail(const std::string& message, int code) {
    err << "zptool: " << message << '\n';
    exitCode = code;
}

std::optional<OpenIssue> openIssueOrFail(const std::string& path, CommandContext& context) {
    return openedOrFail(openIssue(path), path, context);
}

std::unique_ptr<Magazine> openMagazineOrFail(const std::string& path, CommandContext& context) {
    return openedOrFail(openMagazine(path), path, context).value_or(nullptr);
}

bool createOutputFolder(const std::string& folder, CommandContext& context) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (std::error_code again; !std::filesystem::is_directory(folder, again)) {
        // create_directories reports nothing for a file of that name.
        const std::string why = ec ? ec.message() : std::strerror(ENOTDIR);
        context.fail(folder + ": cannot create the folder: " + why);
        return false;
    }
    return true;
}

void addCodepageOption(CommandOptions& command, std::string& codepage) {
    command.choice("--codepage", codepage,
                   "Code page of the issue's texts; bytes 1-31 and 127 show as the glyphs the PC "
                   "font draws for them",
                   {"cp437", "cp852"});
}
