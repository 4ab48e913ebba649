/*
 * Registers an info subcommand that prints the ISSUE path it was given, kept in a shared string
 * until the callback runs.
 */
#include "tools/command.h"

void addInfoCommand(CLI::App& app, CommandContext& context) {
    auto* info = app.add_subcommand("info", "Show what an issue holds: slots, title, layout, contents");
    auto file = std::make_shared<std::string>();
    info->add_option("ISSUE", *file, "The issue file (zp*.exe)")->required();
    info->callback([&context, file] { context.out << *file << '\n'; });
}
