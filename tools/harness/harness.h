// harness.h -- runs the real programme under a virtual clock and hands back what it presents.
//
// RunDemo does what the program does after its setup dialog -- the real start-up (window,
// context, font, textures, music unless off), the real main loop, the real timeline and the
// real shutdown -- with the setup options given here instead of the dialog. It needs a
// display: run tests under `xvfb-run -a -s "-screen 0 1280x1024x24"`.
//
// The clock: the program reads the tick count once for StartTime and once at the start of
// every frame (RenderFrame). The harness answers those reads from a virtual clock, so frame
// k (0 = the first frame after StartTime) gets CurrentTime = Times[k], or floor(k * FrameStep).
// Once the list is used up, or a frame's time would pass EndTime or 111000, that frame is
// given the time 111001 instead: the programme then ends through its own shutdown. StartTick offsets
// every tick value (put it near 2^32 to make the counter wrap during the run).
//
// The frames: every buffer swap after StartTime can be read back (before the swap, so the
// picture is exactly what is presented): the main loop's swap that ends a frame (Final) and
// the extra white frames a flash presents inside it (Final = false, earlier Presentation
// numbers). Only frames for which Keep says yes are read back, so a long run costs no memory;
// each read-back presentation goes to OnFrame, or, without OnFrame, into Result.Frames.
//
// Exit and message boxes: the shutdown's process exit is caught and returns from RunDemo
// (Result.Exited, Result.ExitCode); message boxes are recorded instead of shown.
//
// RunDemo can be called any number of times in one process: it resets the program's state
// (keyboard table, scene state, texture bank, clock, message queue) before each run and
// removes its hooks after it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One presented picture.
struct HarnessFrame {
    int Frame;                   // index of the drawn frame, 0 = the first after StartTime
    uint32_t Time;               // that frame's CurrentTime
    int Presentation;            // 0, 1, ... in the order of the frame's buffer swaps
    bool Final;                  // the swap that ends the frame; false: a flash inside it
    int Width, Height;           // the chosen screen size
    std::vector<uint8_t> Pixels; // RGB, 3 bytes a pixel, top row first
    // The pixel at x, y (0, 0 = top left) as 0xRRGGBB.
    uint32_t At(int x, int y) const;
};

struct HarnessOptions {
    int Width = 640, Height = 480, Bits = 32; // setup options "chosen in the dialog"
    bool FullScreen = false;
    bool NoMusic = true;            // music on plays "Tolvane.mp3" of the working directory
    double FrameStep = 20.0;        // virtual milliseconds per frame (50 fps)
    std::vector<uint32_t> Times;    // when given: the CurrentTime of each frame in turn
    uint32_t EndTime = 0xFFFFFFFFu; // a frame later than this ends the programme instead
    uint32_t StartTick = 0;         // the tick count at StartTime
    // Read back the presentations of frame `frame` at `time`? Null: read back none.
    std::function<bool(int frame, uint32_t time)> Keep;
    // Receives every read-back presentation; null: they are kept in Result.Frames.
    std::function<void(const HarnessFrame&)> OnFrame;
    // Called as each frame begins (inside RenderFrame, before any scene draws), e.g. to
    // post messages with PlatformPostMessage(Main_Window, ...).
    std::function<void(int frame, uint32_t time)> AtFrameStart;
};

struct HarnessResult {
    bool Exited = false;                   // the process exit was reached
    int ExitCode = -1;                     // its code
    int FramesStarted = 0;                 // RenderFrame calls
    int Presentations = 0;                 // buffer swaps after StartTime, flashes included
    uint32_t LastTime = 0;                 // CurrentTime of the last frame
    std::vector<HarnessFrame> Frames;      // read-back presentations (without OnFrame)
    std::vector<std::string> MessageBoxes; // "caption: text" of each box, in order
};

// Plays the programme as described above; returns once it has shut down.
HarnessResult RunDemo(const HarnessOptions& options);

// Writes the frame as an 8-bit RGB PNG file; false when the file cannot be written.
bool WritePng(const std::string& path, const HarnessFrame& frame);

// Installs the harness's message-box and exit hooks alone (for tests that call start-up
// steps such as glCreateWindow themselves): boxes append "caption: text" to *boxes, and the
// process exit throws HarnessExit. RemoveHarnessHooks takes every platform hook away.
struct HarnessExit {
    int Code;
};
void InstallHarnessHooks(std::vector<std::string>* boxes);
void RemoveHarnessHooks();
