// window_watch.h -- inside the platform layer only: noticing that another X client destroyed
// one of our windows.
//
// Any X client can destroy any window (xdotool windowclose, a desktop's "force quit"). SDL 2
// neither reports that nor stops using the window: its own requests for it, Mesa's drawing
// and swaps, and finally SDL_DestroyWindow all meet a window that no longer exists. So the
// layer watches its windows on X11 itself: SDL passes the raw X events on (SDL_SYSWMEVENT),
// where the window's DestroyNotify tells that it is gone; and the X protocol errors about a
// watched window are dropped, whatever request met them, with the one error that SDL's
// handling of a configure event brings on by naming, after a failed query about the gone
// window, a parent window it never got (window_watch.cpp tells which). SDL's and Mesa's
// requests for it fail from the destruction on, and some (SDL's, when it sees the unmap that
// comes first) before the DestroyNotify is even read; none of them is worth the process's end
// that Xlib's default handler brings. Errors about anything else go on to the handler that
// was in force before: SDL's, which chains to GTK's (that one ignores the errors of a
// connection GTK did not open, SDL's among them) or, without GTK, to Xlib's default. Windows
// of a display that is not X11 are not watched: every call then does nothing.
//
// What cannot be closed here: the frame being drawn when the destruction happens may still
// reach Mesa before the DestroyNotify is read (its requests then fail, and the errors are
// dropped). Every later frame is kept from the window: the close request comes first.
#pragma once

#include <SDL.h>

// Turns SDL's passing-on of raw X events on and puts the error handler in place. Called
// once, after SDL's video start.
void StartWindowWatch();
// Starts watching the window's X window: errors about it are dropped from now on.
void WatchWindow(SDL_Window* window);
// The watched window whose X window the event reports destroyed; null for any other event.
SDL_Window* DestroyedWindowOf(const SDL_Event& event);
// Waits until the X server has handled every request sent so far, so that every event it
// sent before (a DestroyNotify among them) can be polled now.
void SyncWithServer();
// SDL_DestroyWindow, with the errors of its requests dropped while they come back (the X
// window may be gone already); the window is not watched afterwards.
void DestroyWatchedWindow(SDL_Window* window);
