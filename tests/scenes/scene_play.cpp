// scene_play.cpp -- see scene_play.h.
#include "scene_play.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "render/helpers.h"
#include "render/texture_bank.h"
#include "scenes/scene_state.h"

namespace {

// The snapshot fills the GlState base through a reference cast, and the scene values are copied
// after it; TakeGlState runs with its default, so each probe also clears the GL error flag, and
// each frame's probe sees only the errors raised since the previous one.
Probe TakeProbe(uint32_t time)
{
    Probe p;
    static_cast<GlState&>(p) = TakeGlState();
    p.Time = time;
    p.Part_1 = Part_1;
    p.Part_2 = Part_2;
    p.Part_3 = Part_3;
    p.Part_4 = Part_4;
    p.Part_5 = Part_5;
    p.Part_6 = Part_6;
    p.Part_7 = Part_7;
    p.Angle_1 = Angle_1;
    p.Angle_2 = Angle_2;
    p.Alpha_1 = Alpha_1;
    p.Alpha_2 = Alpha_2;
    p.Scene_Color = Scene_Color;
    p.Offset_1 = Offset_1;
    // The temporaries are stored as their raw Bits, so a comparison is exact, bit for bit, rather
    // than a float comparison.
    p.Temp[0] = Temp_1.Bits;
    p.Temp[1] = Temp_2.Bits;
    p.Temp[2] = Temp_3.Bits;
    p.Position = Camera_Position;
    p.View = Camera_View;
    p.Up = Camera_UpVector;
    p.TimeText = Time_Text;
    return p;
}

// One pass over every byte gives the mean and both flags; with no pixels both flags stay true and
// Mean is 0.
Shown SumUp(const HarnessFrame& f)
{
    Shown s;
    s.Final = f.Final;
    bool white = true, black = true;
    uint64_t sum = 0;
    for (uint8_t c : f.Pixels) {
        sum += c;
        white = white && c == 255;
        black = black && c == 0;
    }
    s.AllWhite = white;
    s.AllBlack = black;
    s.Mean = f.Pixels.empty() ? 0 : double(sum) / double(f.Pixels.size());
    return s;
}

} // namespace

Played PlayFrames(const std::vector<uint32_t>& times,
                  const std::function<bool(int, uint32_t)>& keepPixels,
                  const std::function<void(int, uint32_t)>& before)
{
    Played played;
    played.Shows.resize(times.size());
    HarnessOptions o;
    o.Width = Play_Width;
    o.Height = Play_Height;
    o.Times = times;
    // Every presentation is read back so that each can be summed up; keepPixels only decides
    // whether the pixels themselves are kept.
    o.Keep = [](int, uint32_t) { return true; };
    o.AtFrameStart = [&](int frame, uint32_t time) {
        // Only the first frame start records the bank's texture names, which is after start-up has
        // loaded the textures.
        if (played.Probes.empty())
            for (const Texture& t : TextureBank) played.Handles.push_back(t.Handle);
        played.Probes.push_back(TakeProbe(time));
        // The harness also starts one frame past the list, which gets the end time; that frame
        // gets a probe, giving times.size() + 1 probes, but `before` is not called for it.
        if (before && size_t(frame) < times.size()) before(frame, time);
    };
    o.OnFrame = [&](const HarnessFrame& f) {
        // This drops the presentations of the frame past the list, the one the end time closes, so
        // Shows keeps exactly one entry per time.
        if (f.Frame < 0 || size_t(f.Frame) >= times.size()) return;
        Shown s = SumUp(f);
        if (keepPixels && keepPixels(f.Frame, f.Time)) s.Picture = f;
        played.Shows[size_t(f.Frame)].push_back(std::move(s));
    };
    HarnessResult r = RunDemo(o);
    played.Exited = r.Exited;
    played.ExitCode = r.ExitCode;
    played.MessageBoxes = r.MessageBoxes;
    played.Presentations = r.Presentations;
    // A run that ended early (a stray key on the shared display, a fault) fails here, and the
    // lists keep their full length so the test's own checks fail instead of reading past them.
    if (played.Probes.size() < times.size() + 1) {
        ADD_FAILURE() << "the run ended after " << played.Probes.size() << " of " << times.size()
                      << " frames";
        played.Probes.resize(times.size() + 1);
    }
    return played;
}

// Whether `to` is included depends on the steps landing on it exactly: from 0 to 100 in steps of
// 40 appends 0, 40 and 80.
void AddTimes(std::vector<uint32_t>& times, uint32_t from, uint32_t to, uint32_t step)
{
    for (uint32_t t = from; t <= to; t += step) times.push_back(t);
}

void SavePicture(const HarnessFrame& frame, const std::string& name)
{
    const char* dir = std::getenv("TH_FRAME_DIR");
    // Nothing is written when the variable is unset or empty, or when the frame's pixels were not
    // kept.
    if (dir && *dir && !frame.Pixels.empty())
        WritePng(std::string(dir) + "/" + name + ".png", frame);
}

// The rectangle must lie inside the picture, because nothing is bounds-checked; an empty rectangle
// gives 0.
double MeanOver(const HarnessFrame& f, int x0, int y0, int x1, int y1)
{
    uint64_t sum = 0, n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) {
            const uint8_t* p = &f.Pixels[(size_t(y) * size_t(f.Width) + size_t(x)) * 3];
            sum += p[0] + p[1] + p[2];
            n += 3;
        }
    return n ? double(sum) / double(n) : 0;
}

int MaxDifference(const HarnessFrame& a, const HarnessFrame& b)
{
    // 256 is one more than any real channel difference, so a check against any threshold fails for
    // pictures of different sizes.
    if (a.Pixels.size() != b.Pixels.size()) return 256;
    int d = 0;
    for (size_t i = 0; i < a.Pixels.size(); i++)
        d = std::max(d, std::abs(int(a.Pixels[i]) - int(b.Pixels[i])));
    return d;
}

// An empty rectangle counts as all of the colour.
bool AllOf(const HarnessFrame& f, int x0, int y0, int x1, int y1, uint32_t colour)
{
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            if (f.At(x, y) != colour) return false;
    return true;
}

Mat4 Identity()
{
    Mat4 r{};
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
    return r;
}

// This computes a * b; element (row, column c) sits at m[c * 4 + row], as in OpenGL's column-major
// layout.
Mat4 Multiply(const Mat4& a, const Mat4& b)
{
    Mat4 r{};
    for (int c = 0; c < 4; c++)
        for (int row = 0; row < 4; row++) {
            double s = 0;
            for (int k = 0; k < 4; k++) s += a.m[k * 4 + row] * b.m[c * 4 + k];
            r.m[c * 4 + row] = s;
        }
    return r;
}

Mat4 Translate(double x, double y, double z)
{
    Mat4 r = Identity();
    // In column-major order, the translation is the fourth column, elements 12 to 14.
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

// This builds the axis-angle rotation matrix that glRotate produces, after normalising the axis;
// each m[c * 4 + row] holds row `row` of column c.
Mat4 Rotate(double degrees, double x, double y, double z)
{
    double len = std::sqrt(x * x + y * y + z * z);
    x /= len, y /= len, z /= len;
    double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a), t = 1 - c;
    Mat4 r = Identity();
    r.m[0] = t * x * x + c;
    r.m[4] = t * x * y - s * z;
    r.m[8] = t * x * z + s * y;
    r.m[1] = t * x * y + s * z;
    r.m[5] = t * y * y + c;
    r.m[9] = t * y * z - s * x;
    r.m[2] = t * x * z - s * y;
    r.m[6] = t * y * z + s * x;
    r.m[10] = t * z * z + c;
    return r;
}

// This matches gluLookAt: f points from eye to centre, s = f × up and u = s × f are its rows, with
// -f as the third; the result is then multiplied by the translation by -eye.
Mat4 LookAt(const Vector3& eye, const Vector3& centre, const Vector3& up)
{
    double f[3] = {centre.vX - eye.vX, centre.vY - eye.vY, centre.vZ - eye.vZ};
    double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (double& v : f) v /= fl;
    double s[3] = {f[1] * up.vZ - f[2] * up.vY, f[2] * up.vX - f[0] * up.vZ,
                   f[0] * up.vY - f[1] * up.vX};
    double sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    for (double& v : s) v /= sl;
    double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
    Mat4 r = Identity();
    r.m[0] = s[0];
    r.m[4] = s[1];
    r.m[8] = s[2];
    r.m[1] = u[0];
    r.m[5] = u[1];
    r.m[9] = u[2];
    r.m[2] = -f[0];
    r.m[6] = -f[1];
    r.m[10] = -f[2];
    return Multiply(r, Translate(-eye.vX, -eye.vY, -eye.vZ));
}

Mat4 Perspective(double fovy, double aspect, double zNear, double zFar)
{
    // Half of fovy, in radians, is fovy * pi / 360; for example, fovy 90 gives f = 1.
    double f = 1.0 / std::tan(fovy * M_PI / 360.0);
    Mat4 r{};
    r.m[0] = f / aspect;
    r.m[5] = f;
    r.m[10] = (zFar + zNear) / (zNear - zFar);
    r.m[11] = -1;
    r.m[14] = 2 * zFar * zNear / (zNear - zFar);
    return r;
}

// `a` is 16 doubles in the same column-major order, such as GlState's ModelView or Projection.
double MatrixDistance(const double* a, const Mat4& b)
{
    double d = 0;
    for (int i = 0; i < 16; i++) d = std::max(d, std::abs(a[i] - b.m[i]));
    return d;
}
