// platform.h -- the contract between Tidal Hum and the system it runs on.
//
// Every call the program makes for its window, setup dialog, OpenGL context, events, message
// boxes, clock, process and music is listed here, one call per step, so that each step can
// fail on its own and be reported as the program reports it. The rest of the program
// includes this header and nothing else of the platform (never SDL, GTK, Xlib, FreeType or
// fontconfig).
//
// The layer: platform_sdl.cpp (window, GL context, events, message boxes, ticks, process
// exit), sound_mixer.cpp (music on SDL2_mixer), dialog_gtk.cpp (the modal setup dialog on
// GTK 3), font_outline.cpp (outline glyphs from FreeType + fontconfig + the GLU tessellator),
// display_loss.cpp (the process's end when the X display goes away), window_watch.cpp (a
// window that another X client destroyed).
//
// Conventions:
// - Everything runs on the main thread. No call blocks except the modal ones
//   (PlatformMessageBox, PlatformDialogBox).
// - Handles are opaque; 0 (nullptr) is "none". A call given a null handle fails (returns
//   false / 0) without touching anything.
// - Losing the display (the X server ends, or the program's connection to it is cut) ends
//   the process at once, whatever runs then (the setup dialog, the start-up, the programme):
//   exit code 0 and the one line "tidal-hum: the display has gone away; the programme ends"
//   on standard error. Nothing is released first; no call returns to the program.
// - A window destroyed from outside (by the desktop or any other X client) gives one WM_CLOSE
//   and is "gone" from then on: its rendering context is no longer current, so GL calls do
//   nothing; it is not shown, drawn on or presented again; and its release still succeeds
//   (PlatformReleaseDC, PlatformDeleteContext, PlatformDestroyWindow), skipping what the
//   desktop already took. The X errors such a window causes are dropped.
// - The "test hooks" at the end exist for the tests and tools (virtual clock, frame capture,
//   fault injection, message-box capture, exit capture). The program itself never sets them.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------------------------

struct EmbeddedModule; // assets/resources.h: the data built into the program
typedef const EmbeddedModule* ModuleHandle;
typedef struct PlatformWindow* WindowHandle;   // a top-level window
typedef struct PlatformDevice* DeviceHandle;   // a window's drawing surface ("device context")
typedef struct PlatformContext* ContextHandle; // an OpenGL rendering context
typedef struct PlatformFont* FontHandle;       // a font chosen for outline glyphs
typedef struct PlatformDialog* DialogHandle;   // a modal dialog while it runs
typedef struct PlatformStream* StreamHandle;   // a music stream

// ---------------------------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------------------------

// Message codes. The numbers are this layer's own; only the names matter to the program.
constexpr uint32_t WM_NULL = 0x0000;       // nothing; also any event the layer passes on unnamed
constexpr uint32_t WM_SIZE = 0x0005;       // the window's client area changed size
constexpr uint32_t WM_SETFOCUS = 0x0007;   // the window gained the keyboard focus
constexpr uint32_t WM_KILLFOCUS = 0x0008;  // the window lost the keyboard focus
constexpr uint32_t WM_PAINT = 0x000F;      // the window was exposed
constexpr uint32_t WM_CLOSE = 0x0010;      // the user asked to close the window, or it was
                                           // destroyed from outside (it is then gone)
constexpr uint32_t WM_QUIT = 0x0012;       // thread message from PlatformPostQuitMessage
constexpr uint32_t WM_KEYDOWN = 0x0100;    // wParam: virtual-key code; also sent on auto-repeat
constexpr uint32_t WM_KEYUP = 0x0101;      // wParam: virtual-key code
constexpr uint32_t WM_CHAR = 0x0102;       // wParam: character, posted by PlatformTranslateMessage
constexpr uint32_t WM_SYSKEYDOWN = 0x0104; // a key pressed with Alt held, or F10
constexpr uint32_t WM_SYSKEYUP = 0x0105;   // its release
constexpr uint32_t WM_INITDIALOG = 0x0110; // dialog procedure: the dialog is about to show
constexpr uint32_t WM_COMMAND = 0x0111;    // dialog procedure: low 16 bits of wParam = control id
constexpr uint32_t WM_MOUSEMOVE = 0x0200;  // the pointer moved over the window

// Virtual-key codes carried in wParam of key messages (all below 256).
constexpr uint32_t VK_BACK = 0x08;    // Backspace
constexpr uint32_t VK_TAB = 0x09;     // Tab
constexpr uint32_t VK_RETURN = 0x0D;  // Enter
constexpr uint32_t VK_SHIFT = 0x10;   // either Shift
constexpr uint32_t VK_CONTROL = 0x11; // either Ctrl
constexpr uint32_t VK_MENU = 0x12;    // either Alt
constexpr uint32_t VK_ESCAPE = 0x1B;  // Escape (27)
constexpr uint32_t VK_SPACE = 0x20;   // Space
constexpr uint32_t VK_LEFT = 0x25;    // arrow keys 0x25..0x28: left, up, right, down
constexpr uint32_t VK_F1 = 0x70;      // F1..F12 are 0x70..0x7B; '0'..'9' and 'A'..'Z' are ASCII

// Dialog button states and identifiers.
constexpr uint32_t BST_UNCHECKED = 0; // check box or radio button off
constexpr uint32_t BST_CHECKED = 1;   // check box or radio button on
constexpr int IDOK = 1;               // the dialog's OK identifier: Enter ends here
constexpr int IDCANCEL = 2;           // the dialog's Cancel identifier: Escape ends here

// One message as the queue hands it out.
struct WindowMessage {
    WindowHandle Window; // the window it is for; null for thread messages (WM_QUIT)
    uint32_t Code;       // WM_*
    uintptr_t WParam;    // key code, control id, ...
    intptr_t LParam;     // message-specific
};

// A window procedure: called by PlatformDispatchMessage for the window's messages.
typedef intptr_t (*WindowProc)(WindowHandle window, uint32_t message, uintptr_t wParam,
                               intptr_t lParam);
// A dialog procedure: returns non-zero when it handled the message.
typedef intptr_t (*DialogProc)(DialogHandle dialog, uint32_t message, uintptr_t wParam,
                               intptr_t lParam);

// ---------------------------------------------------------------------------------------------
// Process
// ---------------------------------------------------------------------------------------------

// The program's own module: the data built into the executable (dialog template, pictures).
ModuleHandle PlatformGetModuleHandle();
// Milliseconds since some fixed moment, as an unsigned 32-bit count that wraps.
uint32_t PlatformTickCount();
// Ends the process with the given exit code; releases what the layer holds first.
[[noreturn]] void PlatformExitProcess(int code);

// ---------------------------------------------------------------------------------------------
// Message boxes
// ---------------------------------------------------------------------------------------------

// A modal box with no owner window, an exclamation icon and one OK button; returns when the
// user closes it. The text also goes to standard error as "caption: text", so a run without
// a display still says what failed.
void PlatformMessageBox(const char* text, const char* caption);

// ---------------------------------------------------------------------------------------------
// Window class, display mode, window, cursor
// ---------------------------------------------------------------------------------------------

// Registers a window class by name with its window procedure. False when the name is taken.
bool PlatformRegisterClass(const char* className, WindowProc proc, ModuleHandle module);
// Forgets the class. False when no class of that name is registered.
bool PlatformUnregisterClass(const char* className, ModuleHandle module);
// Asks the display for the given mode (pixels, bits per pixel) for a fullscreen run.
// True when the display accepted it; the program ignores the answer.
bool PlatformChangeDisplayMode(int width, int height, int bits);
// Returns the display to its default mode; harmless when it was never changed.
bool PlatformRestoreDisplayMode();
// Shows (true) or hides (false) the pointer; returns the new display count as the
// desktop keeps it (>= 0 visible).
int PlatformShowCursor(bool show);
// Creates a top-level window of a registered class at the screen's top-left corner, not
// yet shown. Windowed: a normal decorated, resizable window whose client area is
// width x height. Fullscreen: a borderless window covering the screen from (0,0) at
// width x height. Null when the class is unknown or the desktop refuses.
WindowHandle PlatformCreateWindow(const char* className, const char* title, int width, int height,
                                  bool fullscreen, ModuleHandle module);
// Destroys the window. False for a null or already destroyed window. A window that is gone
// (destroyed from outside, noticed or not yet) is released here with success.
bool PlatformDestroyWindow(WindowHandle window);
// Shows the window, brings it to the front, gives it the keyboard focus. Nothing for a
// window that is gone.
void PlatformShowWindow(WindowHandle window);
void PlatformSetForegroundWindow(WindowHandle window);
void PlatformSetFocus(WindowHandle window);

// ---------------------------------------------------------------------------------------------
// Drawing surface and OpenGL context
// ---------------------------------------------------------------------------------------------

// The window's drawing surface. Null for a null window.
DeviceHandle PlatformGetDC(WindowHandle window);
// Gives the surface back. False when either handle is null or they do not belong together.
bool PlatformReleaseDC(WindowHandle window, DeviceHandle device);
// Finds a double-buffered RGBA format as close as the desktop has to the asked colour and
// depth bits; returns its index (>= 1), or 0 when there is none. What comes back is used
// even when its depths differ from those asked for.
int PlatformChoosePixelFormat(DeviceHandle device, int colourBits, int depthBits);
// Fixes the surface's format. False on a null device or an unknown index.
bool PlatformSetPixelFormat(DeviceHandle device, int formatIndex);
// A rendering context for the surface: OpenGL 1.1 immediate mode, display lists, GLU. Null
// for the surface of a window that is gone.
ContextHandle PlatformCreateContext(DeviceHandle device);
// Makes the context current on this thread; (null, null) makes none current. False for the
// surface of a window that is gone.
bool PlatformMakeCurrent(DeviceHandle device, ContextHandle context);
// Deletes the context (and with it its textures and lists). False for a null context.
bool PlatformDeleteContext(ContextHandle context);
// Presents the back buffer. After it the back buffer's content is undefined. False, with
// nothing presented, for the surface of a window that is gone.
bool PlatformSwapBuffers(DeviceHandle device);

// ---------------------------------------------------------------------------------------------
// Message queue
// ---------------------------------------------------------------------------------------------

// Takes the next waiting message off the thread's queue without waiting. False when the
// queue is empty. Desktop events of the program's windows are turned into messages here,
// one per call: key presses (WM_KEYDOWN/WM_KEYUP with the virtual-key code; with Alt held
// or F10, WM_SYSKEYDOWN/WM_SYSKEYUP; keys with no code below 256 are dropped), close
// requests (WM_CLOSE, also for a window destroyed from outside, which is then gone), and
// others (WM_SIZE, WM_PAINT, WM_MOUSEMOVE, focus).
bool PlatformPeekMessage(WindowMessage* message);
// Posts a message to the back of the queue (tests use it to type keys).
bool PlatformPostMessage(WindowHandle window, uint32_t code, uintptr_t wParam, intptr_t lParam);
// Posts WM_QUIT with the exit code in wParam, as a thread message.
void PlatformPostQuitMessage(int exitCode);
// Turns a key-down message into a following WM_CHAR where the key has a character.
void PlatformTranslateMessage(const WindowMessage* message);
// Calls the window procedure of the message's window; returns its result (0 when none).
intptr_t PlatformDispatchMessage(const WindowMessage* message);
// The default handling of a window message: nothing is done and 0 comes back (a close
// request is handled by the program itself; the window stays until the program destroys it,
// unless it was destroyed from outside).
intptr_t PlatformDefWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                               intptr_t lParam);

// ---------------------------------------------------------------------------------------------
// Modal dialog (the setup dialog)
// ---------------------------------------------------------------------------------------------

// PlatformDialogBox's results when the dialog cannot be shown. The program's procedures end
// their dialogs with values >= 0, so these never stand for a dialog that was shown.
constexpr intptr_t DIALOG_NO_DISPLAY = -1;   // there is no display to show it on
constexpr intptr_t DIALOG_BAD_TEMPLATE = -2; // no procedure, no template of that name in the
                                             // module, or a template that does not read

// Builds the dialog from the module's template of that name and runs it modally: sends
// WM_INITDIALOG, then WM_COMMAND for button clicks (control id in the low 16 bits of
// wParam), Enter as IDOK, Escape as IDCANCEL, and WM_CLOSE for the window manager's close.
// Returns the value given to PlatformEndDialog once the procedure has returned from the
// message that ended it. When the dialog cannot be shown it returns DIALOG_BAD_TEMPLATE or
// DIALOG_NO_DISPLAY and says nothing itself, but for the line of a template that does not
// read (on standard error); the template is read before the display is tried.
intptr_t PlatformDialogBox(ModuleHandle module, const char* templateName, DialogProc proc,
                           intptr_t initParam);
// Marks the dialog to close when its procedure returns; its controls can still be read.
bool PlatformEndDialog(DialogHandle dialog, intptr_t result);
// Sends a message to the dialog's own procedure and returns its result.
intptr_t PlatformSendDialogMessage(DialogHandle dialog, uint32_t message, uintptr_t wParam,
                                   intptr_t lParam);
// Selects radio button `check` and clears the others with ids first..last.
bool PlatformCheckRadioButton(DialogHandle dialog, int firstId, int lastId, int checkId);
// Sets a check box or radio button to BST_CHECKED or BST_UNCHECKED.
bool PlatformCheckDlgButton(DialogHandle dialog, int id, uint32_t state);
// BST_CHECKED or BST_UNCHECKED; 0 for an unknown control.
uint32_t PlatformIsDlgButtonChecked(DialogHandle dialog, int id);

// ---------------------------------------------------------------------------------------------
// Outline font (glyphs as OpenGL display lists)
// ---------------------------------------------------------------------------------------------

constexpr int WGL_FONT_LINES = 0;    // glyph outlines as line loops
constexpr int WGL_FONT_POLYGONS = 1; // filled glyphs (the program's choice)
constexpr int FW_BOLD = 700;         // the bold weight

// Picks the installed face that best matches the name, height (pixels), weight and slant.
// Null when no face at all can be found.
FontHandle PlatformCreateFont(int height, int weight, bool italic, const char* faceName);
// Makes the font the surface's font for PlatformUseFontOutlines.
bool PlatformSelectFont(DeviceHandle device, FontHandle font);
// Builds display lists listBase + 0 .. listBase + count-1 for the character codes
// first .. first+count-1 (Windows-1252) of the selected font, in the current context:
// one em = 1.0 unit, front faces filled on z = 0 with the origin at the character origin,
// extruded `extrusion` toward -z with side walls; each list ends by translating +x by the
// glyph's advance. `deviation` 0 means the finest flattening the layer offers.
bool PlatformUseFontOutlines(DeviceHandle device, uint32_t first, uint32_t count, uint32_t listBase,
                             float deviation, float extrusion, int format);

// ---------------------------------------------------------------------------------------------
// Music
// ---------------------------------------------------------------------------------------------

// Starts the sound output. False when no audio device can be opened; every later call then
// does nothing. mixRate in Hz; channels and flags are accepted as the program passes them.
bool SoundInit(int mixRate, int maxChannels, unsigned flags);
// Opens a music file (relative to the working directory) as a stream. Only a regular file
// that can be read is opened, and the call never waits: a FIFO, a device or a directory of
// that name gives null at once. Null also when the output never started or the file is
// missing, unreadable, empty or not music.
StreamHandle SoundStreamOpenFile(const char* fileName, unsigned mode, int offset);
// Starts the stream; it then plays in the background with no further calls. Returns the
// channel used, or -1. A null stream does nothing.
int SoundStreamPlay(int channel, StreamHandle stream);
// Stops the stream. A null stream, or output that never started, does nothing.
bool SoundStreamStop(StreamHandle stream);
// Releases the stream. A null stream does nothing.
bool SoundStreamClose(StreamHandle stream);
// Stops the sound output. Does nothing when it never started.
void SoundClose();

// ---------------------------------------------------------------------------------------------
// Test hooks (tests and developer tools only)
// ---------------------------------------------------------------------------------------------

// Replaces the tick count by source(user); null restores the real clock.
void PlatformSetTickSource(uint32_t (*source)(void* user), void* user);
// Called inside PlatformSwapBuffers just before the buffers are swapped, with the context
// current, so the back buffer can be read; null removes it.
void PlatformSetSwapHook(void (*hook)(void* user), void* user);
// Replaces the on-screen message box by hook(text, caption, user); standard error still
// gets the line. Null restores the box.
void PlatformSetMessageBoxHook(void (*hook)(const char* text, const char* caption, void* user),
                               void* user);
// Called by PlatformExitProcess in place of ending the process. The hook must not return
// (a test throws or jumps out); if it does, the process ends anyway.
void PlatformSetExitHook(void (*hook)(int code, void* user), void* user);

// The steps that can be made to fail on purpose.
enum class PlatformStep {
    RegisterClass,
    CreateWindow,
    GetDC,
    ChoosePixelFormat,
    SetPixelFormat,
    CreateContext,
    MakeCurrent,
    ReleaseContext,
    DeleteContext,
    ReleaseDC,
    DestroyWindow,
    UnregisterClass,
    Count
};
// Makes the step's next calls fail (true) or behave normally again (false).
void PlatformFailStep(PlatformStep step, bool fail);
