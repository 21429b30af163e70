// display_loss.cpp -- see display_loss.h.
//
// Xlib calls the handler on whichever thread met the broken connection, possibly inside
// Xlib with its locks held, and ends the process itself (exit code 1) if the handler
// returns. So the handler never returns and does only what is safe at any moment: getpid,
// one write(2) of a fixed line, then _exit(0). Nothing is flushed or released: the display is
// gone, and the process's end releases the rest (the sound stops with it).
#include "platform/display_loss.h"

#include <unistd.h>

#include <X11/Xlib.h>

namespace {

// The program's own process. SDL shows a message box in a child process of its own, which
// inherits the handler: a child that loses the display ends without a word, and the program
// says it once when it meets the loss itself.
pid_t Program_Process = 0;

[[noreturn]] int OnDisplayLost(Display*)
{
    static const char line[] = "tidal-hum: the display has gone away; the programme ends\n";
    if (getpid() == Program_Process) {
        ssize_t written = write(STDERR_FILENO, line, sizeof line - 1);
        (void)written; // nothing more can be done if standard error is gone too
    }
    _exit(0);
}

} // namespace

void EndProcessOnDisplayLoss()
{
    Program_Process = getpid();
    XSetIOErrorHandler(OnDisplayLost);
}
