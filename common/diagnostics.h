#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

// Where a front end (zp_w32's window and host, zptool) tells whoever runs it
// what went wrong: one line a message, "PROGRAM: MESSAGE" for an error,
// "PROGRAM: warning: MESSAGE" for a warning, and a note as it stands (a hint
// that follows an error, such as where the usage is). The program's name is
// added here and nowhere else, and every message is made printable
// (printableName), as most of them name a file. The core never speaks: it
// returns outcomes, and the front ends put them into words here.
class Diagnostics {
  public:
    enum class Level { Error, Warning, Note };
    using Writer = std::function<void(std::string_view line)>;

    Diagnostics(std::string_view program, Writer write);
    // Writes to `out`, which must outlive this.
    Diagnostics(std::string_view program, std::ostream& out);

    void report(Level level, std::string_view message) const;
    void error(std::string_view message) const { report(Level::Error, message); }
    void warning(std::string_view message) const { report(Level::Warning, message); }
    void note(std::string_view message) const { report(Level::Note, message); }
    // Text that goes out exactly as it stands, with no name and nothing
    // escaped: a library's own line, or a box's text that could not be shown.
    void verbatim(std::string_view text) const;

    const std::string& program() const { return program_; }

  private:
    std::string program_;
    Writer write_;
};
