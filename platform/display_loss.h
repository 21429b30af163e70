// display_loss.h -- inside the platform layer only: how the process ends when its display
// goes away.
//
// The dialog (GTK) and the window (SDL) each hold a connection to the X server. When either
// connection breaks (the server ends, or the connection is cut), Xlib calls one handler for
// the whole process. GTK's (installed when the dialog starts, and left in force) and Xlib's
// default both end the process with exit code 1; ours says so in one line on standard error
// and ends it with exit code 0.
#pragma once

// Makes ours the process's handler for a lost display. Called once each connection is
// open: after GTK's start (whose own handler it replaces) and after SDL's video start.
void EndProcessOnDisplayLoss();
