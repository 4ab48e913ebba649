#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archives/issue_source.h"
#include "common/message_catalogue.h"
#include "tools/issue/issue_file.h"
#include "tools/support/disk_host.h"
#include "tools/support/output_folder.h"

class Archive;
class Magazine;
class CommandOptions;

// What a zptool subcommand writes to and the exit code it leaves:
// 0 success, 1 the job failed, 2 a usage error.
struct CommandContext {
    std::ostream& out;
    std::ostream& err;
    int exitCode = 0;
    // Whether `out` is a terminal: grep's --color=auto colours only then.
    bool outIsTerminal = false;

    // Where the command's issues come from: one source for the whole
    // command, so that each archive is scanned once, and the host over it,
    // which says what the archives had to say as zptool's warnings.
    IssueSource issues{};
    DiskHost host{issues, err};

    // An error line on stderr (zptoolDiagnostics) and the exit code. Every
    // line zptool writes on stderr goes through these or that sink, made
    // printable, as most of them name a file.
    void fail(const std::string& message, int code = 1);
    // The same line, leaving the exit code as it is.
    void error(const std::string& message);
    // A warning line.
    void warn(const std::string& message);
};

// Each subcommand's options and callback, which runs the job; zptool.cpp
// lists the subcommands with their names and descriptions, and sets up
// export, whose html and text are commands of their own.
void setUpInfoCommand(CommandOptions& command, CommandContext& context);
void setUpRenderCommand(CommandOptions& command, CommandContext& context);
void setUpExtractCommand(CommandOptions& command, CommandContext& context);
void setUpPackCommand(CommandOptions& command, CommandContext& context);
void setUpCheckCommand(CommandOptions& command, CommandContext& context);
void setUpNewCommand(CommandOptions& command, CommandContext& context);
void setUpPaletteCommand(CommandOptions& command, CommandContext& context);
void setUpExportHtmlCommand(CommandOptions& command, CommandContext& context);
void setUpExportEpubCommand(CommandOptions& command, CommandContext& context);
void setUpExportTextCommand(CommandOptions& command, CommandContext& context);
void setUpExportSiteCommand(CommandOptions& command, CommandContext& context);
void setUpCatCommand(CommandOptions& command, CommandContext& context);
void setUpGrepCommand(CommandOptions& command, CommandContext& context);

// What the ISSUE argument of the commands that read an issue takes.
inline constexpr char kIssueArgumentHelp[] =
    N_("The issue file (zp*.exe); a path through an archive names a member "
       "(issues.zip/zp05.exe), and an archive (zip, LHA, 7z, RAR, tar) that is no "
       "issue opens its first issue by number");

// The steps that several commands begin with. Each one that cannot be done
// fails the command with one line naming the path and the reason.

// The issue at `path`, opened whole (through an archive, as openIssue does);
// nothing after the error "PATH: REASON".
std::optional<OpenIssue> openIssueOrFail(const std::string& path, CommandContext& context);
// The same for a file on disk only, for the commands that read no archives.
std::optional<OpenIssue> openIssueFileOrFail(const std::string& path, CommandContext& context);
// The same issue as the reader opens it, for the commands that read its texts
// and draw its screens; null after the same failure.
std::unique_ptr<Magazine> openMagazineOrFail(const std::string& path, CommandContext& context);
// Whether the reader would open the file as an issue; false after the error
// "PATH: not an issue file: REASON", so that no empty edition or screen is
// written for a file that is none.
bool isIssueOrFail(const Archive& archive, const std::string& path, CommandContext& context);
// The folder a command writes whole, by one rule for all (see OutputFolder):
// new or empty, or replaced with --force, which never takes a folder that is
// or holds one of `inputs`. Nothing after the error "FOLDER: REASON".
std::optional<OutputFolder> prepareOutputFolderOrFail(const std::string& folder, bool force,
                                                      std::string_view command,
                                                      const std::vector<std::string>& inputs,
                                                      CommandContext& context);
// Puts the written folder in place; false after the error "FOLDER: REASON". Old
// contents that could not be removed are a warning.
bool commitOrFail(OutputFolder& output, const std::string& folder, CommandContext& context);
// The help of --force for those commands.
inline constexpr char kForceFolderHelp[] =
    N_("Replace the folder when it holds anything: its old contents are removed, once the new "
       "ones are complete");

// What extract and export html may write: this many times the issue's bytes.
// A picture or text becomes a file or two, but slots that overlap, or many
// items on the same bytes, could otherwise make a small issue write without
// end. Their --no-size-limit writes it all the same.
inline constexpr uint64_t kOutputSizeFactor = 16;

// Where the help texts send a reader for the whole format: the maker's guide.
inline constexpr char kGuide[] =
    "docs/making-issues.md in the sources, or, installed from the Debian package,\n"
    "/usr/share/doc/zp-reader/docs/making-issues.md";

// The --codepage option of the commands that show an issue's texts as UTF-8.
void addCodepageOption(CommandOptions& command, std::string& codepage);

// Runs zptool with the arguments after the program name; returns the exit code.
int runZptool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              bool outIsTerminal = false);
