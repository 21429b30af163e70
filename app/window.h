// window.h -- the demo's one window and its OpenGL rendering context.
//
// glCreateWindow makes the window class "WinClass", the window, its drawing surface, pixel
// format and rendering context, one step at a time; a step that fails releases what was made
// (glDestroyWindow), shows its message in a "System error..." box and ends the creation. The
// caller is not told. glDestroyWindow undoes everything in reverse order; it is safe with
// nothing made and safe to run twice, and reports a failure only where something that exists
// could not be released: one box per real failure, so the release after a failed creation
// (the shutdown's) reports nothing and the programme still ends by itself.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// The window class's name and the caption of every failure box.
constexpr const char* Window_Class_Name = "WinClass";
constexpr const char* Error_Caption = "System error...";
// The window's title.
constexpr const char* Window_Title = "Tidal Hum";

// width x height pixels (windowed: the client area), colour depth 16 or 32, fullscreen flag,
// and the cursor flag handed to the cursor call in fullscreen (0 hides it).
void glCreateWindow(int32_t width, int32_t height, int32_t bits, int32_t fullScreen,
                    int32_t cursor);
void glDestroyWindow();
// The window procedure of "WinClass": keys into Key_State (an Escape press also into
// Escape_Pressed), a close request into WM_QUIT.
intptr_t DemoWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
