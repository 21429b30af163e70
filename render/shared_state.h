// shared_state.h -- the program-wide values that the renderer, the scenes and the spine share.
//
// A leaf header: it includes nothing of the program but the platform's handle types. The
// values are defined in shared_state.cpp and live for the whole run.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// Setup options, written once by the setup dialog ("Run Demo"), 0 before it.
extern int32_t Screen_Width;   // pixels: 640, 800 or 1024
extern int32_t Screen_Height;  // pixels: 480, 600 or 768
extern int32_t Screen_Bits;    // colour depth: 16 or 32
extern int32_t Full_Screen;    // non-zero: switch the display mode and cover the screen
extern int32_t No_Music;       // non-zero: no music calls at start-up
extern int32_t Hardware_Sound; // recorded from the dialog, read by nothing

// Window state, 0 until made, 0 again once released.
extern ModuleHandle App_Instance;    // the program's module
extern WindowHandle Main_Window;     // the demo's window
extern DeviceHandle Device_Context;  // its drawing surface: every buffer swap goes here
extern ContextHandle Render_Context; // the OpenGL rendering context

// Clock: unsigned 32-bit milliseconds of the tick count.
extern uint32_t StartTime;   // tick count taken just before the main loop starts
extern uint32_t CurrentTime; // tick count minus StartTime, recomputed at the start of each frame

// Fixed values.
constexpr double FoV_1 = 45.0;  // normal vertical field of view, degrees
constexpr double FoV_3 = 165.0; // wide-angle vertical field of view, degrees
constexpr double R0 = 0.0;      // cone: base radius
constexpr double R10 = 10.0;    // cone: top radius
constexpr double R20 = 20.0;    // cone: length

struct Vector3 {
    double vX, vY, vZ;
};
