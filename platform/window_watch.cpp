// window_watch.cpp -- see window_watch.h.
//
// Xlib calls the error handler on the thread that reads the error: the main thread, the only
// one that talks to SDL's display, so the list of watched windows needs no lock.
#include "platform/window_watch.h"

#include <SDL_syswm.h>
#include <X11/Xproto.h>

#include <vector>

namespace {

struct WatchedWindow {
    SDL_Window* Sdl;
    ::Window Id; // its X window
};

std::vector<WatchedWindow> Watched;
Display* Sdl_Display = nullptr; // SDL's connection, known from the first watched window
bool Started = false;
int (*Previous_Handler)(Display*, XErrorEvent*) = nullptr;

// The serial of the last X_QueryTree on SDL's connection that met a watched window; 0: none.
unsigned long Failed_Tree_Query = 0;

bool IsWatched(XID id)
{
    for (const WatchedWindow& w : Watched)
        if (w.Id == id) return true;
    return false;
}

// SDL answers a ConfigureNotify by asking for the window's parent (X_QueryTree) and then,
// without looking whether it got one, translating the event's position from that parent to the
// root: X_TranslateCoords, its very next request. When the window is gone the query fails (an
// error about our window) and leaves the parent unset, so the translation names whatever SDL's
// stack held there (0 mostly) and fails with a BadWindow that does not name our window. That
// error alone is dropped too, and only right after such a failed query on SDL's connection: it
// belongs to the gone window, the request only reads, and its failure leaves the event's own
// position, which the layer does not use. (Should the stale value name a live window, the
// translation succeeds and there is no error.) A configure still unread when the window goes
// is no rarity: raising a window above other programs' windows brings one, and so does a move.
bool IsParentLookupOfGoneWindow(Display* display, const XErrorEvent& error)
{
    return display == Sdl_Display && error.request_code == X_TranslateCoords &&
           error.error_code == BadWindow && Failed_Tree_Query != 0 &&
           error.serial == Failed_Tree_Query + 1;
}

int OnXError(Display* display, XErrorEvent* error)
{
    if (IsWatched(error->resourceid)) {
        // The window is gone; its DestroyNotify says so.
        if (display == Sdl_Display && error->request_code == X_QueryTree)
            Failed_Tree_Query = error->serial;
        return 0;
    }
    if (IsParentLookupOfGoneWindow(display, *error)) return 0;
    return Previous_Handler(display, error);
}

} // namespace

void StartWindowWatch()
{
    if (Started) return;
    Started = true;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // SDL's handler, put in place by its video start, is the one errors go on to.
    Previous_Handler = XSetErrorHandler(OnXError);
}

void WatchWindow(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Sdl_Display = info.info.x11.display;
    Watched.push_back(WatchedWindow{window, info.info.x11.window});
}

SDL_Window* DestroyedWindowOf(const SDL_Event& event)
{
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg) return nullptr;
    const SDL_SysWMmsg& msg = *event.syswm.msg;
    if (msg.subsystem != SDL_SYSWM_X11 || msg.msg.x11.event.type != DestroyNotify) return nullptr;
    for (const WatchedWindow& w : Watched)
        if (w.Id == msg.msg.x11.event.xdestroywindow.window) return w.Sdl;
    return nullptr;
}

void SyncWithServer()
{
    if (Sdl_Display) XSync(Sdl_Display, False);
}

void DestroyWatchedWindow(SDL_Window* window)
{
    SDL_DestroyWindow(window);
    // The errors of SDL's last requests for it come back while it is still watched.
    SyncWithServer();
    std::erase_if(Watched, [window](const WatchedWindow& w) { return w.Sdl == window; });
}
