// scene_play.h -- plays the real programme on a chosen list of frame times (the harness's
// virtual clock) and records, for each frame, what the frame found when it began (the scene
// values and the OpenGL state the frame before left) and what it presented (every buffer
// swap, the flash frames included).
//
// A scene can so be started at its own start time: RunDemo begins from program-start state,
// and the first times of the list can be chosen to leave the state that an earlier scene
// would leave (e.g. one icon-flicker frame of the cone tunnel before the letter row).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gl_state.h"
#include "harness.h"
#include "render/shared_state.h"

constexpr int Play_Width = 320; // 4:3 like every mode of the setup dialog, small for speed
constexpr int Play_Height = 240;

// What a frame finds when it begins: the scene values and the OpenGL state (GlState) that
// the frame before it left.
struct Probe : GlState {
    uint32_t Time = 0;
    uint8_t Part_1 = 0, Part_2 = 0, Part_3 = 0, Part_4 = 0, Part_5 = 0, Part_6 = 0, Part_7 = 0;
    float Angle_1 = 0, Angle_2 = 0, Alpha_1 = 0, Alpha_2 = 0, Scene_Color = 0, Offset_1 = 0;
    uint32_t Temp[3] = {}; // Temp_1..Temp_3 as stored (Bits)
    Vector3 Position{}, View{}, Up{};
    std::string TimeText;
};

// One presentation, summed up; the pixels only when asked for.
struct Shown {
    bool Final = false;
    bool AllWhite = false, AllBlack = false;
    double Mean = 0;      // mean of all channels, 0..255
    HarnessFrame Picture; // empty unless kept
};

struct Played {
    std::vector<Probe> Probes;             // [k]: at the start of frame k; one more at the end
    std::vector<std::vector<Shown>> Shows; // [k]: frame k's presentations in order
    std::vector<unsigned> Handles;         // the bank's texture names during the run
    bool Exited = false;                   // the shutdown's process exit was reached
    int ExitCode = -1;                     // its code
    std::vector<std::string> MessageBoxes; // "caption: text" of each box shown
    int Presentations = 0;                 // buffer swaps after StartTime, flashes included
};

// Plays the programme with frame k at times[k] (then the end). `keepPixels` picks the frames
// whose pictures are kept; `before` runs as frame k begins, after its probe was taken (a test
// may change scene values or bank records there).
Played PlayFrames(const std::vector<uint32_t>& times,
                  const std::function<bool(int frame, uint32_t time)>& keepPixels = nullptr,
                  const std::function<void(int frame, uint32_t time)>& before = nullptr);

// Times from `from` up to and including `to` in steps of `step` ms, appended to `times`.
void AddTimes(std::vector<uint32_t>& times, uint32_t from, uint32_t to, uint32_t step);

// Writes the picture as $TH_FRAME_DIR/name.png when that variable is set (for looking at).
void SavePicture(const HarnessFrame& frame, const std::string& name);

// Mean of the channels over a rectangle of the picture (x0, y0 inclusive, x1, y1 exclusive).
double MeanOver(const HarnessFrame& f, int x0, int y0, int x1, int y1);
// Largest difference of one channel between two pictures of the same size.
int MaxDifference(const HarnessFrame& a, const HarnessFrame& b);
// True when every pixel of the rectangle is exactly the colour 0xRRGGBB.
bool AllOf(const HarnessFrame& f, int x0, int y0, int x1, int y1, uint32_t colour);

// 4x4 column-major matrices as OpenGL keeps them.
struct Mat4 {
    double m[16];
};
Mat4 Identity();
Mat4 Multiply(const Mat4& a, const Mat4& b);
Mat4 Translate(double x, double y, double z);
Mat4 Rotate(double degrees, double x, double y, double z);
Mat4 LookAt(const Vector3& eye, const Vector3& centre, const Vector3& up);
Mat4 Perspective(double fovy, double aspect, double zNear, double zFar);
// Largest difference of one element.
double MatrixDistance(const double* a, const Mat4& b);
