// window_watch.cpp -- see window_watch.h.
//
// Xlib calls the error handler on the thread that reads the error: the main thread, the only
// one that talks to SDL's display, so the list of watched windows needs no lock.
#include "platform/window_watch.h"

#include <SDL_syswm.h>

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

int OnXError(Display* display, XErrorEvent* error)
{
    for (const WatchedWindow& w : Watched)
        if (error->resourceid == w.Id) return 0; // the window is gone; its DestroyNotify says so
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
