// gl_fixture.h -- one real OpenGL window for the render tests, opened once per test program
// through the platform layer, with the start-up's graphics steps run on it, and the frames
// that every buffer swap presents kept for the tests to look at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <GL/gl.h>

#include "gl_state.h"

constexpr int Test_Width = 640;
constexpr int Test_Height = 480;

// One frame read back from the back buffer: rows bottom first, RGB bytes.
struct Frame {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Rgb;
    // The colour at (x, y), y counted from the top.
    const uint8_t* At(int x, int y) const { return &Rgb[3 * ((Height - 1 - y) * Width + x)]; }
};

// The frames presented since the last ClearPresented().
const std::vector<Frame>& PresentedFrames();
void ClearPresented();
// The back buffer as it is now.
Frame ReadBackBuffer();
// Writes the frame as a PNG into $TH_FRAME_DIR (when set) for looking at.
void SaveFrame(const Frame& frame, const std::string& name);
// A 16x16 texture of one colour, or of four quarters (first row of the data = t = 0),
// nearest filtering.
GLuint MakeTexture(uint8_t r, uint8_t g, uint8_t b);
struct Rgb {
    uint8_t R, G, B;
};
GLuint MakeQuarterTexture(Rgb topLeft, Rgb topRight, Rgb bottomLeft, Rgb bottomRight);
// True when the pixel is within `tolerance` of the colour in every channel.
bool Near(const uint8_t* pixel, Rgb colour, int tolerance = 3);
// Values recorded right after the start-up's graphics steps.
struct StartupState : GlState {
    GLint PerspectiveHint, ShadeModel, GenModeS, GenModeT;
    GLboolean PolygonSmooth;
};
const StartupState& StateAfterStartup();
// The start-up's projection and a clean state: everything off, identity, black clear.
void ResetGlState();
