/*
 * Uses the terminal the process runs in as its console: lines go straight to standard output, and
 * the close message waits for one key.
 */
#include "cl/console.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

CL_ConsoleWindow::CL_ConsoleWindow(const CL_String8&, int, int) {}

CL_ConsoleWindow::~CL_ConsoleWindow() = default;

void CL_ConsoleWindow::display_close_message()
{
    CL_Console::write_line("(press any key to close this console window)");
    // Without a terminal nobody can answer: waiting would hang an unattended run.
    if (!isatty(STDIN_FILENO)) return;
    termios saved{};
    if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
    termios raw = saved;
    // Raw mode: a single keypress ends the read without being echoed, and Ctrl+C arrives as a key
    // instead of a signal.
    raw.c_lflag &= ~tcflag_t(ICANON | ECHO | ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return;
    char key = 0;
    ssize_t got;
    do {
        got = read(STDIN_FILENO, &key, 1);
    } while (got < 0 && errno == EINTR);
    // Restores the saved mode even when the read failed.
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

void CL_Console::write_line(const CL_StringRef8& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fwrite("\r\n", 1, 2, stdout);
    std::fflush(stdout);
}
