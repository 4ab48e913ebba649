/*
 * Gives the subcommands their shared opening and closing steps, turning each failure into one
 * diagnostic line and an exit code kept in the CommandContext. The helpers report through
 * CommandContext::fail and hand back an empty optional, null or false, so the calling command only
 * has to return. A command that writes a folder calls prepareOutputFolderOrFail before its first
 * file and commitOrFail after its last.
 */
#include "tools/commands/command.h"

#include <ostream>
#include <utility>

#include "magazine/issue_verdict.h"
#include "magazine/magazine.h"
#include "tools/commands/command_parser.h"
#include "tools/support/zptool_diagnostics.h"
#include "tools/text/issue_text.h"

namespace {

// What was opened from `path`, or nothing once the command has failed.
template <class T>
std::optional<T> openedOrFail(Result<T> opened, const std::string& path, CommandContext& context) {
    if (!opened) {
        context.fail(path + ": " + opened.error());
        return std::nullopt;
    }
    // Moves the value out of `opened`, which this function owns because it takes it by value.
    return std::move(*opened);
}

}  // namespace

// Neither throws nor exits: the caller must still return by itself. A second call replaces the
// exit code of the first.
void CommandContext::fail(const std::string& message, int code) {
    error(message);
    exitCode = code;
}

void CommandContext::error(const std::string& message) { zptoolDiagnostics(err).error(message); }

void CommandContext::warn(const std::string& message) { zptoolDiagnostics(err).warning(message); }

std::optional<OpenIssue> openIssueOrFail(const std::string& path, CommandContext& context) {
    return openedOrFail(openIssue(context.host, path), path, context);
}

std::optional<OpenIssue> openIssueFileOrFail(const std::string& path, CommandContext& context) {
    return openedOrFail(openIssueFile(path), path, context);
}

std::unique_ptr<Magazine> openMagazineOrFail(const std::string& path, CommandContext& context) {
    std::optional<OpenIssue> opened = openIssueOrFail(path, context);
    if (!opened) return nullptr;
    // Only the archive lives on in the Magazine; the opened path is dropped here, so a command
    // that needs it calls openIssueOrFail itself.
    return std::make_unique<Magazine>(std::move(opened->archive));
}

bool isIssueOrFail(const Archive& archive, const std::string& path, CommandContext& context) {
    const std::optional<std::string> reason = IssueVerdict::of(archive, kNeedToShow).reason();
    if (reason) context.fail(path + ": not an issue file: " + *reason);
    return !reason;
}

std::optional<OutputFolder> prepareOutputFolderOrFail(const std::string& folder, bool force,
                                                      std::string_view command,
                                                      const std::vector<std::string>& inputs,
                                                      CommandContext& context) {
    return openedOrFail(OutputFolder::prepare(folder, force, command, inputs), folder, context);
}

bool commitOrFail(OutputFolder& output, const std::string& folder, CommandContext& context) {
    if (const Status done = output.commit(); !done) {
        context.fail(folder + ": " + done.error());
        return false;
    }
    // A leftover does not undo the commit: the result stays true and the exit code stays as it
    // was.
    if (!output.leftover().empty()) {
        context.warn(folder + ": the old contents could not all be removed: " + output.leftover());
    }
    return true;
}

void addCodepageOption(CommandOptions& command, std::string& codepage) {
    // The help shows what `codepage` holds at this moment, so the caller sets its default before
    // calling.
    command.choice("--codepage", codepage,
                   _("Code page of the issue's texts; auto (the default): the one the issue's "
                     "font and texts show (see 'zptool info'). Bytes 1-31 and 127 show as the "
                     "glyphs the PC font draws for them"),
                   {"auto", "cp437", "cp850", "cp852", "cwi2"});
}
