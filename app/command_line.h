#pragma once

#include <span>
#include <string>
#include <vector>

// What the reader's command line asks for. The argument text keeps every word,
// options included, so that the keyword check sees what it always saw.
struct CommandLine {
    enum class Action { Run, Help, Version, UsageError };
    Action action = Action::Run;
    // Every argument joined by single blanks: the keyword check's input.
    std::string text;
    // The words that are not the reader's own options, joined by single blanks:
    // a path when it names an existing file or folder.
    std::string path;
    // The window's start scale; 0 picks the largest that fits the screen.
    int scale = 0;
    bool fullscreen = false;
    // --shelf: every issue found, side by side, from where each was left.
    bool shelf = false;
    // The words that are not the reader's own options, one by one: the
    // shelf's files and folders.
    std::vector<std::string> paths;
    // For UsageError: the one line that says what was wrong.
    std::string error;
};

// The largest --scale accepted: 640x480 at 16x is already 10240 pixels wide.
inline constexpr int kMaxScale = 16;

// Reads the arguments after the program's name. A keyword at the end of the
// argument text wins over everything (the run shows its box), then --help and
// --version answer, then --scale N (or --scale=N; N from 1 to kMaxScale) and
// --fullscreen and --shelf are taken out of the path. Other words, unknown options
// included, stay in the path and the text.
CommandLine parseCommandLine(std::span<const char* const> arguments);

// The --help text.
std::string usageText();
