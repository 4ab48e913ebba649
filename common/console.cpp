/*
 * Prepares the standard streams through the C runtime and the console API on Windows; elsewhere
 * only the terminal check does any work.
 */
#include "common/console.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

void useUtf8Console() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
}

void attachParentConsole() {
    // Output already redirected (a pipe, a file, Wine's terminal) stays where it is.
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error != nullptr && error != INVALID_HANDLE_VALUE) return;
    // Fails when the parent has no console, and the streams then stay as they are.
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    std::FILE* ignored = nullptr;
    // Attaching does not redirect the C streams, so each is reopened on the console.
    freopen_s(&ignored, "CONOUT$", "w", stdout);
    freopen_s(&ignored, "CONOUT$", "w", stderr);
    SetConsoleOutputCP(CP_UTF8);
}

bool stdoutIsTerminal() { return _isatty(_fileno(stdout)) != 0; }

#else

#include <unistd.h>

void useUtf8Console() {}

void attachParentConsole() {}

bool stdoutIsTerminal() { return isatty(STDOUT_FILENO) != 0; }

#endif
