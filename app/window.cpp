// window.cpp -- creation and release of the window and its rendering context, and the
// window procedure.
//
// In windowed mode the chosen size is the window's client area, not its outer size: the
// viewport always covers the chosen size, so a client area smaller by the caption and frame
// would cut the top and right edges off the picture.
#include "app/window.h"

#include <GL/gl.h>

#include "app/app_state.h"
#include "render/shared_state.h"

namespace {

// Depth-buffer bits asked of the pixel format; what the desktop gives back is used.
constexpr int Depth_Buffer_Bits = 16;

// "WinClass" is registered: set by the creation's first step, cleared once the release has
// unregistered it. A release after a failed creation (the shutdown's, 111 s later) finds the
// class already gone and has nothing to unregister, so it reports nothing for it.
bool Class_Registered = false;

void Report(const char* text) { PlatformMessageBox(text, Error_Caption); }

// A creation step failed: release what was made so far (in fullscreen the display is back
// in its own mode before the box shows), then report.
void FailCreation(const char* text)
{
    glDestroyWindow();
    Report(text);
}

} // namespace

void glCreateWindow(int32_t width, int32_t height, int32_t bits, int32_t fullScreen, int32_t cursor)
{
    if (!PlatformRegisterClass(Window_Class_Name, DemoWindowProc, App_Instance)) {
        Report("Failed to register window class.");
        return;
    }
    Class_Registered = true;
    if (fullScreen) {
        // The answer is not looked at: a refused mode leaves the desktop as it is.
        PlatformChangeDisplayMode(width, height, bits);
        PlatformShowCursor(cursor != 0);
    }
    Main_Window = PlatformCreateWindow(Window_Class_Name, Window_Title, width, height,
                                       fullScreen != 0, App_Instance);
    if (!Main_Window) {
        FailCreation("Failed to create window.");
        return;
    }
    Device_Context = PlatformGetDC(Main_Window);
    if (!Device_Context) {
        FailCreation("Failed to create a GL device context.");
        return;
    }
    int format = PlatformChoosePixelFormat(Device_Context, bits, Depth_Buffer_Bits);
    if (format == 0) {
        FailCreation("Failed to find a suitable pixelformat.");
        return;
    }
    if (!PlatformSetPixelFormat(Device_Context, format)) {
        FailCreation("Failed to set the pixelformat.");
        return;
    }
    Render_Context = PlatformCreateContext(Device_Context);
    if (!Render_Context) {
        FailCreation("Failed to create a GL rendering context.");
        return;
    }
    if (!PlatformMakeCurrent(Device_Context, Render_Context)) {
        FailCreation("Failed to activate the GL rendering context.");
        return;
    }
    PlatformShowWindow(Main_Window);
    PlatformSetForegroundWindow(Main_Window);
    PlatformSetFocus(Main_Window);
    // One black frame: the clear colour is still OpenGL's initial black.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    PlatformSwapBuffers(Device_Context);
}

void glDestroyWindow()
{
    PlatformRestoreDisplayMode(); // every time, windowed too; the answer is not looked at
    PlatformShowCursor(true);
    if (Render_Context) {
        if (!PlatformMakeCurrent(nullptr, nullptr)) Report("Failed to find any context.");
        if (!PlatformDeleteContext(Render_Context)) Report("Failed to release rendering context.");
        Render_Context = nullptr;
    }
    if (!PlatformReleaseDC(Main_Window, Device_Context) && Device_Context)
        Report("Failed to release device context.");
    Device_Context = nullptr;
    if (!PlatformDestroyWindow(Main_Window) && Main_Window) Report("Failed to close window.");
    Main_Window = nullptr;
    if (Class_Registered) {
        if (PlatformUnregisterClass(Window_Class_Name, App_Instance))
            Class_Registered = false;
        else
            Report("Failed to unregister window class.");
    }
}

intptr_t DemoWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case WM_KEYDOWN:
        if (wParam < 256) Key_State[wParam] = 1; // codes of 256 or more have no entry
        if (wParam == VK_ESCAPE) Escape_Pressed = true;
        break;
    case WM_KEYUP:
        if (wParam < 256) Key_State[wParam] = 0;
        break;
    case WM_CLOSE:
        // The window stays until the shutdown releases it, unless the desktop or another
        // client destroyed it: the release then skips what is already gone.
        PlatformPostQuitMessage(0);
        return 0;
    default: break;
    }
    return PlatformDefWindowProc(window, message, wParam, lParam);
}
