// demo.h -- the spine: start-up, the main loop, the timeline and the shutdown.
//
// DemoMain is the whole program: module handle, setup dialog (ShowSetupDialog), then
// StartDemo and RunMainLoop. Tests and tools skip the dialog: they set the setup options and
// App_Instance themselves and call StartDemo and RunMainLoop (or MainLoopPass one pass at a
// time). The process ends in ExitDemo with exit code 0 through PlatformExitProcess, whose
// exit hook lets a test get its control back.
#pragma once

#include <cstdint>

#include "scenes/timeline.h" // Programme_Length

// The music file, opened by name from the working directory.
constexpr const char* Music_File_Name = "Tolvane.mp3";

// The program: never returns.
[[noreturn]] void DemoMain();
// The setup dialog "SetupDialog" of App_Instance; comes back only after "Run Demo". When
// the dialog cannot be shown it says on standard error which of the two failed (no display,
// or a template that is missing or does not read) and ends the process with exit code 0.
void ShowSetupDialog();
// Start-up after the setup dialog, in order: window and rendering context, perspective,
// fixed GL state, quadric, outline font, sphere-map mode, the 41 textures, the music (unless
// No_Music), StartTime. Reads the setup options and App_Instance.
void StartDemo();
// The main loop: MainLoopPass until the shutdown ends the process.
[[noreturn]] void RunMainLoop();
// One pass: takes one waiting message (WM_QUIT: shutdown; others: translated and
// dispatched) or, with the queue empty, draws a frame, presents it and shuts down when
// Escape is down or was pressed since the last test (Escape_Pressed).
void MainLoopPass();
// CurrentTime from the tick count, the scene whose window holds it, and the shutdown once
// the programme is over (no presentation for that frame).
void RenderFrame();
// Font lists, window and context, music; then the process ends with exit code 0.
[[noreturn]] void ExitDemo();
