#pragma once

// Standard output and error as the programs' users see them. Both do nothing
// outside Windows, where the terminal already takes the bytes as they are.

// For a console program (zptool): stdout and stderr pass their bytes through
// unchanged (no LF to CR LF), so piped output matches other systems byte for
// byte, and a console shows them as UTF-8.
void useUtf8Console();

// For a window program (zp_w32), which Windows starts without a console: when
// it was started from one and its output goes nowhere else, stdout and stderr
// are attached to that console, so its messages are seen.
void attachParentConsole();

// Whether stdout is a terminal (a console on Windows), not a file or a pipe.
bool stdoutIsTerminal();
