#pragma once

#include <CLI/CLI.hpp>
#include <iosfwd>
#include <string>
#include <vector>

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

// The --codepage option of the commands that show an issue's texts as UTF-8.
void addCodepageOption(CLI::App& command, std::string& codepage);

// Runs zptool with the arguments after the program name; returns the exit code.
int runZptool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
