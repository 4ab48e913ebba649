#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/issue/issue_file.h"

class Magazine;
// CLI11 is the heaviest header of the tree: only the commands' own sources,
// which set up their options, include it.
namespace CLI {
class App;
}

// What a zptool subcommand writes to and the exit code it leaves:
// 0 success, 1 the job failed, 2 a usage error.
struct CommandContext {
    std::ostream& out;
    std::ostream& err;
    int exitCode = 0;

    // One line on stderr, "zptool: MESSAGE", and the exit code.
    void fail(const std::string& message, int code = 1);
};

// Each subcommand's options and callback, which runs the job; zptool.cpp
// lists the subcommands with their names and descriptions.
void setUpInfoCommand(CLI::App& command, CommandContext& context);
void setUpRenderCommand(CLI::App& command, CommandContext& context);
void setUpExtractCommand(CLI::App& command, CommandContext& context);
void setUpPackCommand(CLI::App& command, CommandContext& context);
void setUpCheckCommand(CLI::App& command, CommandContext& context);
void setUpNewCommand(CLI::App& command, CommandContext& context);
void setUpExportCommand(CLI::App& command, CommandContext& context);
void setUpExportHtmlCommand(CLI::App& command, CommandContext& context);
void setUpExportTextCommand(CLI::App& command, CommandContext& context);
void setUpCatCommand(CLI::App& command, CommandContext& context);
void setUpGrepCommand(CLI::App& command, CommandContext& context);

// The steps that several commands begin with. Each one that cannot be done
// fails the command with one line naming the path and the reason.

// The issue at `path`, opened whole; nothing after "zptool: PATH: REASON".
std::optional<OpenIssue> openIssueOrFail(const std::string& path, CommandContext& context);
// The same issue as the reader opens it, for the commands that read its texts
// and draw its screens; null after the same failure.
std::unique_ptr<Magazine> openMagazineOrFail(const std::string& path, CommandContext& context);
// The folder a command writes its files into, created when missing; false
// after "zptool: FOLDER: cannot create the folder: REASON".
bool createOutputFolder(const std::string& folder, CommandContext& context);

// The --codepage option of the commands that show an issue's texts as UTF-8.
void addCodepageOption(CLI::App& command, std::string& codepage);

// Runs zptool with the arguments after the program name; returns the exit code.
int runZptool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
