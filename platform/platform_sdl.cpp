// platform_sdl.cpp -- the platform layer's window, context, message-queue, message-box,
// clock and process calls on SDL2 (X11 + GLX through SDL; Mesa renders).
//
// Scope: everything of platform.h but the modal dialog (dialog_gtk.cpp), the outline glyphs
// (font_outline.cpp) and the music (sound_mixer.cpp).
//
// How the calls map onto SDL:
// - A window class is a name with its window procedure; the window keeps the procedure it
//   was created with.
// - The drawing surface ("device context") is the window's own, one per window, handed out
//   by PlatformGetDC until the window goes. A pixel format is a colour/depth pair chosen
//   from a small fixed table; SDL fixes the window's visual when the window is made, so the
//   window is created with a visual every format of the table is compatible with (RGB at
//   least 5 bits a channel, double-buffered, a depth buffer) and the chosen format's sizes
//   are asked for again when the context is made.
// - The rendering context is an SDL GL context with no profile or version request: Mesa
//   hands out a compatibility context, so OpenGL 1.1 immediate mode, display lists and GLU
//   all work. Creating it does not make it current (PlatformMakeCurrent does).
// - A display-mode change is remembered and applied to the next fullscreen window through
//   SDL's exclusive fullscreen (SDL_WINDOW_FULLSCREEN with that window's display mode); the
//   restore takes the window out of it. A display without a mode of exactly the asked size
//   (Xvfb has only its screen's) refuses the change: the fullscreen window is then a
//   borderless window of the chosen size at the screen's top-left corner.
// - The message queue is our own FIFO: SDL events of our windows are turned into messages
//   and appended on every poll, posted messages (tests, WM_QUIT) are appended when posted,
//   and one message leaves per PlatformPeekMessage call.
// - A window that another X client destroyed (window_watch.h tells) is "gone": it gives one
//   WM_CLOSE, its context stops being current, so that the program's GL calls do nothing
//   until the shutdown, and nothing is shown, presented or made current on it again. Its
//   release still frees SDL's and our records of it and reports success: there is nothing
//   left that could fail.
//
// Every step that platform.h lists in PlatformStep can be made to fail on purpose; a failed
// step changes nothing and reports failure, as a refusing desktop would.
#include "platform/platform.h"

#include <SDL.h>

#include "assets/resources.h"
#include "platform/display_loss.h"
#include "platform/window_watch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

struct PlatformDevice {
    PlatformWindow* Window; // the window this surface belongs to
    int Format;             // pixel format index set on it, 0 before PlatformSetPixelFormat
};

struct PlatformWindow {
    SDL_Window* Sdl;
    WindowProc Proc;
    bool FullScreen;
    PlatformDevice Device;
    bool Gone; // another client destroyed its X window; only its release is left to do
};

struct PlatformContext {
    SDL_GLContext Sdl;
    PlatformWindow* Window; // the window it was made for
};

namespace {

struct WindowClass {
    std::string Name;
    WindowProc Proc;
};

// The pixel formats this layer offers, by index - 1: double-buffered RGBA, 16 or 32 colour
// bits, 16- or 24-bit depth buffer.
struct PixelFormat {
    int Red, Green, Blue, Depth;
};
constexpr PixelFormat Pixel_Formats[] = {
    {5, 6, 5, 16}, // 1: 16-bit colour
    {8, 8, 8, 16}, // 2: 32-bit colour
    {5, 6, 5, 24}, // 3: 16-bit colour, 24-bit depth
    {8, 8, 8, 24}, // 4: 32-bit colour, 24-bit depth
};
constexpr int Pixel_Format_Count = int(sizeof(Pixel_Formats) / sizeof(Pixel_Formats[0]));

std::vector<WindowClass> Classes;
std::vector<PlatformWindow*> Windows;   // live windows
std::vector<PlatformContext*> Contexts; // live contexts
std::deque<WindowMessage> Queue;

bool Video_Started = false;
bool Mode_Requested = false; // PlatformChangeDisplayMode was called and not yet restored
SDL_DisplayMode Requested_Mode = {};
int Cursor_Count = 0; // as the desktop counts it: visible while >= 0

uint32_t (*Tick_Source)(void*) = nullptr;
void* Tick_User = nullptr;
void (*Swap_Hook)(void*) = nullptr;
void* Swap_User = nullptr;
void (*Box_Hook)(const char*, const char*, void*) = nullptr;
void* Box_User = nullptr;
void (*Exit_Hook)(int, void*) = nullptr;
void* Exit_User = nullptr;
bool Failing[int(PlatformStep::Count)] = {};

bool Fails(PlatformStep step) { return Failing[int(step)]; }

bool StartVideo()
{
    if (Video_Started) return true;
    // Ctrl+C keeps its default meaning; a window's close box is the only way SDL asks to quit.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
        return false;
    }
    EndProcessOnDisplayLoss(); // SDL's own connection: the handler is the whole process's
    StartWindowWatch();
    Video_Started = true;
    return true;
}

WindowClass* FindClass(const char* name)
{
    if (!name) return nullptr;
    for (WindowClass& c : Classes)
        if (c.Name == name) return &c;
    return nullptr;
}

bool IsWindow(PlatformWindow* window)
{
    if (!window) return false;
    for (PlatformWindow* w : Windows)
        if (w == window) return true;
    return false;
}

bool IsContext(PlatformContext* context)
{
    if (!context) return false;
    for (PlatformContext* c : Contexts)
        if (c == context) return true;
    return false;
}

bool IsDevice(PlatformDevice* device)
{
    return device && IsWindow(device->Window) && &device->Window->Device == device;
}

PlatformWindow* WindowOfSdl(uint32_t windowId)
{
    for (PlatformWindow* w : Windows)
        if (SDL_GetWindowID(w->Sdl) == windowId) return w;
    return nullptr;
}

// A window that can still be shown, drawn on and presented.
bool IsLiveWindow(PlatformWindow* window) { return IsWindow(window) && !window->Gone; }

// The window a key event is for. SDL names no window while it has not yet taken the focus
// in (it defers that by a moment under X11); the keys still reach our process, and with one
// window they can only be meant for it.
PlatformWindow* WindowOfKey(uint32_t windowId)
{
    PlatformWindow* w = WindowOfSdl(windowId);
    if (!w && Windows.size() == 1) w = Windows[0];
    return w;
}

// The virtual-key code of an SDL key, 0 when the key has none below 256.
uint32_t VirtualKeyOf(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z) return uint32_t('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return uint32_t('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + uint32_t(key - SDLK_F1);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return 0x61 + uint32_t(key - SDLK_KP_1);
    switch (key) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return 0x13;
    case SDLK_CAPSLOCK: return 0x14;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return 0x21;
    case SDLK_PAGEDOWN: return 0x22;
    case SDLK_END: return 0x23;
    case SDLK_HOME: return 0x24;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_LEFT + 1;
    case SDLK_RIGHT: return VK_LEFT + 2;
    case SDLK_DOWN: return VK_LEFT + 3;
    case SDLK_PRINTSCREEN: return 0x2C;
    case SDLK_INSERT: return 0x2D;
    case SDLK_DELETE: return 0x2E;
    case SDLK_LGUI: return 0x5B;
    case SDLK_RGUI: return 0x5C;
    case SDLK_APPLICATION: return 0x5D;
    case SDLK_KP_0: return 0x60;
    case SDLK_KP_MULTIPLY: return 0x6A;
    case SDLK_KP_PLUS: return 0x6B;
    case SDLK_KP_MINUS: return 0x6D;
    case SDLK_KP_PERIOD: return 0x6E;
    case SDLK_KP_DIVIDE: return 0x6F;
    case SDLK_NUMLOCKCLEAR: return 0x90;
    case SDLK_SCROLLLOCK: return 0x91;
    case SDLK_SEMICOLON: return 0xBA;
    case SDLK_EQUALS: return 0xBB;
    case SDLK_COMMA: return 0xBC;
    case SDLK_MINUS: return 0xBD;
    case SDLK_PERIOD: return 0xBE;
    case SDLK_SLASH: return 0xBF;
    case SDLK_BACKQUOTE: return 0xC0;
    case SDLK_LEFTBRACKET: return 0xDB;
    case SDLK_BACKSLASH: return 0xDC;
    case SDLK_RIGHTBRACKET: return 0xDD;
    case SDLK_QUOTE: return 0xDE;
    default: return 0;
    }
}

void Append(PlatformWindow* window, uint32_t code, uintptr_t wParam, intptr_t lParam)
{
    Queue.push_back(WindowMessage{window, code, wParam, lParam});
}

intptr_t PackPoint(int x, int y) { return intptr_t((x & 0xFFFF) | ((y & 0xFFFF) << 16)); }

// Another client destroyed the window's X window: the program hears a close request, and
// its context is made current on nothing, so that the frames the program may still draw
// before it takes the request do nothing instead of drawing into a window that is gone.
void EndGoneWindow(PlatformWindow* window)
{
    if (window->Gone) return;
    window->Gone = true;
    if (SDL_GL_GetCurrentContext() && SDL_GL_GetCurrentWindow() == window->Sdl)
        SDL_GL_MakeCurrent(window->Sdl, nullptr);
    Append(window, WM_CLOSE, 0, 0);
}

// Turns one SDL event of our windows into at most one message at the back of the queue.
void TranslateEvent(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        PlatformWindow* w = WindowOfKey(e.key.windowID);
        uint32_t vk = VirtualKeyOf(e.key.keysym.sym);
        if (!w || vk == 0 || vk > 255) return; // no code below 256: the key is dropped
        bool down = e.type == SDL_KEYDOWN;
        bool system = (e.key.keysym.mod & KMOD_ALT) || vk == VK_MENU || vk == VK_F1 + 9;
        uint32_t code =
            system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
        // lParam: repeat count 1 in bits 0-15, bit 30 set on auto-repeat, bit 31 on release.
        intptr_t lParam = 1;
        if (e.key.repeat) lParam |= intptr_t(1) << 30;
        if (!down) lParam |= intptr_t(3) << 30;
        Append(w, code, vk, lParam);
        return;
    }
    case SDL_MOUSEMOTION: {
        PlatformWindow* w = WindowOfSdl(e.motion.windowID);
        if (w) Append(w, WM_MOUSEMOVE, 0, PackPoint(e.motion.x, e.motion.y));
        return;
    }
    case SDL_WINDOWEVENT: {
        PlatformWindow* w = WindowOfSdl(e.window.windowID);
        if (!w) return;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: Append(w, WM_CLOSE, 0, 0); return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            Append(w, WM_SIZE, 0, PackPoint(e.window.data1, e.window.data2));
            return;
        case SDL_WINDOWEVENT_EXPOSED: Append(w, WM_PAINT, 0, 0); return;
        case SDL_WINDOWEVENT_FOCUS_GAINED: Append(w, WM_SETFOCUS, 0, 0); return;
        case SDL_WINDOWEVENT_FOCUS_LOST: Append(w, WM_KILLFOCUS, 0, 0); return;
        default: return;
        }
    }
    case SDL_SYSWMEVENT: {
        if (SDL_Window* destroyed = DestroyedWindowOf(e))
            for (PlatformWindow* w : Windows)
                if (w->Sdl == destroyed) EndGoneWindow(w);
        return;
    }
    default: return; // SDL_QUIT follows the last window's close event: the close is enough
    }
}

void PumpEvents()
{
    if (!Video_Started) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) TranslateEvent(e);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Process
// ---------------------------------------------------------------------------------------------

ModuleHandle PlatformGetModuleHandle() { return &Program_Module; }

uint32_t PlatformTickCount()
{
    if (Tick_Source) return Tick_Source(Tick_User);
    return SDL_GetTicks(); // milliseconds since SDL's library load, wrapping at 2^32
}

void PlatformExitProcess(int code)
{
    if (Exit_Hook) Exit_Hook(code, Exit_User);
    std::fflush(stdout);
    std::fflush(stderr);
    SDL_Quit();
    std::exit(code);
}

// ---------------------------------------------------------------------------------------------
// Message boxes
// ---------------------------------------------------------------------------------------------

void PlatformMessageBox(const char* text, const char* caption)
{
    if (!text) text = "";
    if (!caption) caption = "";
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
    if (Box_Hook) {
        Box_Hook(text, caption, Box_User);
        return;
    }
    // No owner window: the box stands alone and blocks until it is closed.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption, text, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Window class, display mode, window, cursor
// ---------------------------------------------------------------------------------------------

bool PlatformRegisterClass(const char* className, WindowProc proc, ModuleHandle)
{
    if (Fails(PlatformStep::RegisterClass) || !className || !proc || FindClass(className))
        return false;
    Classes.push_back(WindowClass{className, proc});
    return true;
}

bool PlatformUnregisterClass(const char* className, ModuleHandle)
{
    if (Fails(PlatformStep::UnregisterClass)) return false;
    for (size_t i = 0; i < Classes.size(); i++) {
        if (Classes[i].Name == (className ? className : "")) {
            Classes.erase(Classes.begin() + long(i));
            return true;
        }
    }
    return false;
}

bool PlatformChangeDisplayMode(int width, int height, int bits)
{
    if (!StartVideo()) return false;
    // Only a mode of exactly that size will do: a larger one would put the picture (drawn
    // from the bottom-left corner at the chosen size) off where the screen starts. Without
    // one the display keeps its mode and the window covers the screen's top-left part.
    // A matching depth is preferred; any depth of that size is taken otherwise.
    bool found = false;
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; i++) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) != 0 || m.w != width || m.h != height) continue;
        bool depthMatches = int(SDL_BYTESPERPIXEL(m.format)) * 8 == bits;
        if (!found || depthMatches) Requested_Mode = m;
        found = true;
        if (depthMatches) break;
    }
    Mode_Requested = found;
    return found;
}

bool PlatformRestoreDisplayMode()
{
    Mode_Requested = false;
    if (!Video_Started) return true;
    // A gone window has nothing to leave: SDL gave the display its mode back when the window
    // was unmapped on its destruction.
    for (PlatformWindow* w : Windows)
        if (!w->Gone && (SDL_GetWindowFlags(w->Sdl) & SDL_WINDOW_FULLSCREEN))
            SDL_SetWindowFullscreen(w->Sdl, 0);
    return true;
}

int PlatformShowCursor(bool show)
{
    Cursor_Count += show ? 1 : -1;
    if (Video_Started) SDL_ShowCursor(Cursor_Count >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return Cursor_Count;
}

WindowHandle PlatformCreateWindow(const char* className, const char* title, int width, int height,
                                  bool fullscreen, ModuleHandle)
{
    if (Fails(PlatformStep::CreateWindow)) return nullptr;
    WindowClass* wc = FindClass(className);
    if (!wc || width <= 0 || height <= 0 || !StartVideo()) return nullptr;

    // The visual is fixed here: one that every pixel format of the table can use.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    bool exclusive = false;
    if (fullscreen) {
        flags |= SDL_WINDOW_BORDERLESS;
        exclusive = Mode_Requested;
    } else {
        flags |= SDL_WINDOW_RESIZABLE; // SDL's size is the client area's
    }
    SDL_Window* sdl = SDL_CreateWindow(title ? title : "", 0, 0, width, height, flags);
    if (!sdl) {
        std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
        return nullptr;
    }
    if (exclusive) {
        // The mode asked for is the window's fullscreen mode; it is switched to when the
        // window is shown. The result is not looked at: a refused mode leaves the desktop.
        SDL_SetWindowDisplayMode(sdl, &Requested_Mode);
        SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN);
    }
    PlatformWindow* w =
        new PlatformWindow{sdl, wc->Proc, fullscreen, PlatformDevice{nullptr, 0}, false};
    w->Device.Window = w;
    Windows.push_back(w);
    WatchWindow(sdl);
    return w;
}

bool PlatformDestroyWindow(WindowHandle window)
{
    if (Fails(PlatformStep::DestroyWindow) || !IsWindow(window)) return false;
    // A destruction that came while nothing polled (a message box showed) is taken in first:
    // SDL, having seen its window unmapped, then does not try to hide it again.
    SyncWithServer();
    PumpEvents();
    for (PlatformContext* c : Contexts)
        if (c->Window == window) c->Window = nullptr; // the context outlives its window
    for (size_t i = 0; i < Windows.size(); i++)
        if (Windows[i] == window) Windows.erase(Windows.begin() + long(i));
    // Messages still queued for the window are dropped with it.
    for (size_t i = 0; i < Queue.size();) {
        if (Queue[i].Window == window)
            Queue.erase(Queue.begin() + long(i));
        else
            i++;
    }
    if (SDL_GL_GetCurrentWindow() == window->Sdl) SDL_GL_MakeCurrent(window->Sdl, nullptr);
    DestroyWatchedWindow(window->Sdl);
    delete window;
    return true;
}

void PlatformShowWindow(WindowHandle window)
{
    if (!IsLiveWindow(window)) return; // SDL would wait for a gone window to be mapped
    SDL_ShowWindow(window->Sdl);
}

void PlatformSetForegroundWindow(WindowHandle window)
{
    if (!IsLiveWindow(window)) return;
    SDL_RaiseWindow(window->Sdl);
}

void PlatformSetFocus(WindowHandle window)
{
    if (!IsLiveWindow(window)) return;
    SDL_SetWindowInputFocus(window->Sdl);
}

// ---------------------------------------------------------------------------------------------
// Drawing surface and OpenGL context
// ---------------------------------------------------------------------------------------------

DeviceHandle PlatformGetDC(WindowHandle window)
{
    if (Fails(PlatformStep::GetDC) || !IsWindow(window)) return nullptr;
    return &window->Device;
}

bool PlatformReleaseDC(WindowHandle window, DeviceHandle device)
{
    if (Fails(PlatformStep::ReleaseDC) || !IsWindow(window) || device != &window->Device)
        return false;
    return true; // the window keeps its own surface; nothing to give back
}

int PlatformChoosePixelFormat(DeviceHandle device, int colourBits, int depthBits)
{
    if (Fails(PlatformStep::ChoosePixelFormat) || !IsDevice(device)) return 0;
    int index = colourBits <= 16 ? 1 : 2;
    if (depthBits > 16) index += 2;
    return index;
}

bool PlatformSetPixelFormat(DeviceHandle device, int formatIndex)
{
    if (Fails(PlatformStep::SetPixelFormat) || !IsDevice(device)) return false;
    if (formatIndex < 1 || formatIndex > Pixel_Format_Count) return false;
    device->Format = formatIndex;
    return true;
}

ContextHandle PlatformCreateContext(DeviceHandle device)
{
    if (Fails(PlatformStep::CreateContext) || !IsDevice(device) || device->Format == 0 ||
        device->Window->Gone)
        return nullptr;
    const PixelFormat& f = Pixel_Formats[device->Format - 1];
    // No version or profile request: the driver's compatibility context, where OpenGL 1.1
    // immediate mode, display lists and GLU work.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, f.Red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, f.Green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, f.Blue);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, f.Depth);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    // SDL makes a new context current; this call does not, so the previous one
    // (or none) is put back.
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    SDL_GLContext sdl = SDL_GL_CreateContext(device->Window->Sdl);
    if (!sdl) {
        std::fprintf(stderr, "SDL_GL_CreateContext: %s\n", SDL_GetError());
        return nullptr;
    }
    if (previous)
        SDL_GL_MakeCurrent(previousWindow, previous);
    else
        SDL_GL_MakeCurrent(device->Window->Sdl, nullptr);
    PlatformContext* c = new PlatformContext{sdl, device->Window};
    Contexts.push_back(c);
    return c;
}

bool PlatformMakeCurrent(DeviceHandle device, ContextHandle context)
{
    if (!device && !context) {
        if (Fails(PlatformStep::ReleaseContext)) return false;
        if (!Video_Started) return true;
        SDL_Window* current = SDL_GL_GetCurrentWindow();
        if (SDL_GL_GetCurrentContext()) return SDL_GL_MakeCurrent(current, nullptr) == 0;
        return true;
    }
    if (Fails(PlatformStep::MakeCurrent) || !IsDevice(device) || !IsContext(context) ||
        device->Window->Gone)
        return false;
    if (SDL_GL_MakeCurrent(device->Window->Sdl, context->Sdl) != 0) {
        std::fprintf(stderr, "SDL_GL_MakeCurrent: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

bool PlatformDeleteContext(ContextHandle context)
{
    if (Fails(PlatformStep::DeleteContext) || !IsContext(context)) return false;
    for (size_t i = 0; i < Contexts.size(); i++)
        if (Contexts[i] == context) Contexts.erase(Contexts.begin() + long(i));
    SDL_GL_DeleteContext(context->Sdl);
    delete context;
    return true;
}

bool PlatformSwapBuffers(DeviceHandle device)
{
    if (!IsDevice(device) || device->Window->Gone) return false;
    if (Swap_Hook) Swap_Hook(Swap_User);
    SDL_GL_SwapWindow(device->Window->Sdl);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Message queue
// ---------------------------------------------------------------------------------------------

bool PlatformPeekMessage(WindowMessage* message)
{
    PumpEvents();
    if (Queue.empty()) return false;
    *message = Queue.front();
    Queue.pop_front();
    return true;
}

bool PlatformPostMessage(WindowHandle window, uint32_t code, uintptr_t wParam, intptr_t lParam)
{
    if (window && !IsWindow(window)) return false;
    Append(window, code, wParam, lParam);
    return true;
}

void PlatformPostQuitMessage(int exitCode) { Append(nullptr, WM_QUIT, uintptr_t(exitCode), 0); }

void PlatformTranslateMessage(const WindowMessage* message)
{
    if (!message || message->Code != WM_KEYDOWN) return;
    uint32_t vk = uint32_t(message->WParam);
    uint32_t ch = 0;
    bool shift = Video_Started && (SDL_GetModState() & KMOD_SHIFT);
    if (vk >= 'A' && vk <= 'Z')
        ch = shift ? vk : vk - 'A' + 'a';
    else if ((vk >= '0' && vk <= '9') || vk == VK_SPACE || vk == VK_RETURN || vk == VK_BACK ||
             vk == VK_TAB || vk == VK_ESCAPE)
        ch = vk;
    if (ch == 0) return;
    // The character comes next, ahead of anything queued after the key.
    Queue.push_front(WindowMessage{message->Window, WM_CHAR, ch, message->LParam});
}

intptr_t PlatformDispatchMessage(const WindowMessage* message)
{
    if (!message || !IsWindow(message->Window)) return 0;
    return message->Window->Proc(message->Window, message->Code, message->WParam, message->LParam);
}

intptr_t PlatformDefWindowProc(WindowHandle, uint32_t, uintptr_t, intptr_t) { return 0; }

// ---------------------------------------------------------------------------------------------
// Test hooks
// ---------------------------------------------------------------------------------------------

void PlatformSetTickSource(uint32_t (*source)(void* user), void* user)
{
    Tick_Source = source;
    Tick_User = user;
}

void PlatformSetSwapHook(void (*hook)(void* user), void* user)
{
    Swap_Hook = hook;
    Swap_User = user;
}

void PlatformSetMessageBoxHook(void (*hook)(const char* text, const char* caption, void* user),
                               void* user)
{
    Box_Hook = hook;
    Box_User = user;
}

void PlatformSetExitHook(void (*hook)(int code, void* user), void* user)
{
    Exit_Hook = hook;
    Exit_User = user;
}

void PlatformFailStep(PlatformStep step, bool fail)
{
    if (step >= PlatformStep::Count) return;
    Failing[int(step)] = fail;
}
