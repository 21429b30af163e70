// outside_client.h -- what another X client does to this process's windows, done from an X
// connection of its own: the destruction that `xdotool windowclose` or a desktop's force-quit
// performs. Header only; a test that includes it links Xlib (PkgConfig::TH_TEST_X11).
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

// The helper's own connection while it works, and the error handler it displaced.
struct OutsideClientConnection {
    Display* Connection;
    int (*Previous)(Display*, XErrorEvent*);
};
inline OutsideClientConnection Outside_Client = {};

// Other test processes share the display: a window of theirs may go between the listing and
// the helper's questions about it, which then fail with BadWindow (or BadDrawable, for the
// geometry that XGetWindowAttributes asks too). Those are dropped; every other error goes on
// to the handler in force (Xlib's default ends the process on it).
inline int OnOutsideClientError(Display* display, XErrorEvent* error)
{
    bool windowWent = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (display == Outside_Client.Connection && windowWent) return 0;
    return Outside_Client.Previous(display, error);
}

// Destroys every top-level window of this process on screen (the _NET_WM_PID that SDL sets
// on its windows names it: other tests' windows on the same display are left alone, and so
// are SDL's own hidden helper windows) and waits until the server has done it. With
// `moveFirst` each is moved by a pixel just before, as a desktop's drag could: the process
// then gets a ConfigureNotify that it can only read after the window is gone. Returns how
// many it destroyed, -1 without a display.
inline int DestroyOwnWindowsFromOutside(bool moveFirst = false)
{
    Display* other = XOpenDisplay(nullptr);
    if (!other) return -1;
    Outside_Client = {other, XSetErrorHandler(OnOutsideClientError)};
    Atom pidAtom = XInternAtom(other, "_NET_WM_PID", True);
    ::Window root, parent, *children = nullptr;
    unsigned count = 0;
    int destroyed = 0;
    if (pidAtom != None &&
        XQueryTree(other, DefaultRootWindow(other), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; i++) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(other, children[i], &attributes) ||
                attributes.map_state != IsViewable)
                continue;
            Atom type = None;
            int format = 0;
            unsigned long items = 0, left = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(other, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                                   &format, &items, &left, &data) == Success &&
                format == 32 && items == 1 && *reinterpret_cast<long*>(data) == long(getpid())) {
                if (moveFirst) XMoveWindow(other, children[i], attributes.x + 1, attributes.y + 1);
                XDestroyWindow(other, children[i]);
                destroyed++;
            }
            if (data) XFree(data);
        }
    }
    if (children) XFree(children);
    XSync(other, False);
    XCloseDisplay(other);
    XSetErrorHandler(Outside_Client.Previous);
    Outside_Client = {};
    return destroyed;
}
