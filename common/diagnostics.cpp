/*
 * Turns each message into one finished line and passes it to the writer in a single call, newline
 * included. Both constructors end in the same Writer, so report and verbatim need not know where
 * the text goes.
 */
#include "common/diagnostics.h"

#include <ostream>
#include <utility>

#include "common/message_catalogue.h"
#include "common/message_format.h"
#include "common/printable_name.h"

Diagnostics::Diagnostics(std::string_view program, Writer write)
    : program_(program), write_(std::move(write)) {}

Diagnostics::Diagnostics(std::string_view program, std::ostream& out)
    : Diagnostics(program, [&out](std::string_view line) { out << line; }) {}

void Diagnostics::report(Level level, std::string_view message) const {
    // Only the message is escaped; the program's name goes in as given.
    const std::string printable = printableName(message);
    std::string line;
    switch (level) {
        case Level::Error:
            line = program_ + ": " + printable;
            break;
        case Level::Warning:
            // TRANSLATORS: {0} is the program's name, {1} what it warns of.
            line = formatMessage(_("{0}: warning: {1}"), program_, printable);
            break;
        case Level::Note:
            line = printable;
            break;
    }
    // Added after the escaping, so it stays a real line end.
    line += '\n';
    write_(line);
}

void Diagnostics::verbatim(std::string_view text) const { write_(text); }
