// gl_call_log.cpp -- see gl_call_log.h.
#include "gl_call_log.h"

#include <algorithm>
#include <cmath>

#include <GL/gl.h>
#include <GL/glu.h>

#include "interpose.h"

// Declared only, so the swap replacement can take the pointer without the SDL headers.
struct SDL_Window;

namespace {

std::vector<LoggedCall>* Log = nullptr; // recording while not null
// A bit set as read by Includes; 0 while stopped.
CallKinds Log_Kinds = 0;
int Log_Frame = -1;
// Counts SDL_GL_SwapWindow calls since the last LogCalls, and each record copies it into
// Presented.
int Swaps_In_Frame = 0;
// Follows every gluQuadricDrawStyle, recorded or not. It survives StopCallLog, so QuadricStyle can
// read it between plays too.
int Last_Style = GLU_FILL;

// Both a log and the kind's bit are needed. With Draw_Calls (bits 5 and 6), a glVertex3f, which is
// kind 10, is skipped.
bool Logging(GlCall kind) { return Log && Includes(Log_Kinds, kind); }

// Assumes Log is set; every caller checks Logging first.
void Record(GlCall kind, unsigned name, unsigned param, std::initializer_list<double> values,
            bool withState)
{
    // Value-initialised, so the Value slots past the given values stay 0 (a Bind leaves all five
    // at 0), and State stays null unless withState is set.
    LoggedCall c{};
    c.Frame = Log_Frame;
    c.Kind = kind;
    c.Presented = Swaps_In_Frame;
    c.Style = Last_Style;
    c.Name = name;
    c.Param = param;
    std::copy(values.begin(), values.end(), c.Value);
    // The snapshot is shared and const, so copies of a LoggedCall point at the same state.
    if (withState) c.State = std::make_shared<const GlState>(TakeGlState(false));
    Log->push_back(std::move(c));
}

} // namespace

// The program's calls reach these first; each records and hands on to the real library.

extern "C" void glBindTexture(GLenum target, GLuint texture)
{
    static auto real = RealFunction<void (*)(GLenum, GLuint)>("glBindTexture");
    // Unlike the other replacements, the real call comes first here, so the recorded state already
    // shows the new binding.
    real(target, texture);
    if (Logging(GlCall::Bind) && target == GL_TEXTURE_2D)
        Record(GlCall::Bind, texture, 0, {}, true);
}

extern "C" void gluCylinder(GLUquadric* q, GLdouble base, GLdouble top, GLdouble height,
                            GLint slices, GLint stacks)
{
    static auto real =
        RealFunction<void (*)(GLUquadric*, GLdouble, GLdouble, GLdouble, GLint, GLint)>(
            "gluCylinder");
    // Recorded before drawing, with slices and stacks stored as Value[3] and Value[4].
    if (Logging(GlCall::Cylinder))
        Record(GlCall::Cylinder, 0, 0, {base, top, height, double(slices), double(stacks)}, true);
    real(q, base, top, height, slices, stacks);
}

extern "C" void gluQuadricDrawStyle(GLUquadric* q, GLenum style)
{
    static auto real = RealFunction<void (*)(GLUquadric*, GLenum)>("gluQuadricDrawStyle");
    // Recorded before Last_Style changes, so this record's Style is the previous style while Name
    // holds the new one.
    if (Logging(GlCall::Style)) Record(GlCall::Style, style, 0, {}, true);
    Last_Style = int(style);
    real(q, style);
}

extern "C" void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    static auto real =
        RealFunction<void (*)(GLdouble, GLdouble, GLdouble, GLdouble)>("gluPerspective");
    if (Logging(GlCall::Perspective))
        Record(GlCall::Perspective, 0, 0, {fovy, aspect, zNear, zFar}, true);
    real(fovy, aspect, zNear, zFar);
}

extern "C" void glLightfv(GLenum light, GLenum pname, const GLfloat* params)
{
    static auto real = RealFunction<void (*)(GLenum, GLenum, const GLfloat*)>("glLightfv");
    if (Logging(GlCall::Light))
        Record(GlCall::Light, light, pname, {params[0], params[1], params[2], params[3]}, true);
    real(light, pname, params);
}

extern "C" void glBegin(GLenum mode)
{
    static auto real = RealFunction<void (*)(GLenum)>("glBegin");
    if (Logging(GlCall::Begin)) Record(GlCall::Begin, mode, 0, {}, true);
    real(mode);
}

extern "C" void glCallLists(GLsizei n, GLenum type, const GLvoid* lists)
{
    static auto real = RealFunction<void (*)(GLsizei, GLenum, const GLvoid*)>("glCallLists");
    if (Logging(GlCall::Lists)) {
        GLint base = 0;
        // The base is read before the real call. The list that each byte runs is this base plus
        // the byte.
        glGetIntegerv(GL_LIST_BASE, &base);
        Record(GlCall::Lists, unsigned(base), 0, {}, true);
        // Text goes onto Log->back(), the record just pushed; only byte offsets become text.
        if (type == GL_UNSIGNED_BYTE && n > 0)
            Log->back().Text.assign(static_cast<const char*>(lists), size_t(n));
    }
    real(n, type, lists);
}

extern "C" void glEnd()
{
    static auto real = RealFunction<void (*)()>("glEnd");
    // No state is taken because the call is still inside glBegin/glEnd, where GL rejects the
    // queries.
    if (Logging(GlCall::End)) Record(GlCall::End, 0, 0, {}, false);
    real();
}

extern "C" void glNormal3f(GLfloat x, GLfloat y, GLfloat z)
{
    static auto real = RealFunction<void (*)(GLfloat, GLfloat, GLfloat)>("glNormal3f");
    if (Logging(GlCall::Normal)) Record(GlCall::Normal, 0, 0, {x, y, z}, false);
    real(x, y, z);
}

extern "C" void glTexCoord2f(GLfloat s, GLfloat t)
{
    static auto real = RealFunction<void (*)(GLfloat, GLfloat)>("glTexCoord2f");
    if (Logging(GlCall::TexCoord)) Record(GlCall::TexCoord, 0, 0, {s, t}, false);
    real(s, t);
}

extern "C" void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    static auto real = RealFunction<void (*)(GLfloat, GLfloat, GLfloat)>("glVertex3f");
    if (Logging(GlCall::Vertex)) Record(GlCall::Vertex, 0, 0, {x, y, z}, false);
    real(x, y, z);
}

extern "C" void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    static auto real = RealFunction<void (*)(GLfloat, GLfloat, GLfloat, GLfloat)>("glColor4f");
    if (Logging(GlCall::Colour)) Record(GlCall::Colour, 0, 0, {r, g, b, a}, false);
    real(r, g, b, a);
}

// Every presentation, flashes included, goes through here: counted for the calls after it.
extern "C" void SDL_GL_SwapWindow(SDL_Window* window)
{
    static auto real = RealFunction<void (*)(SDL_Window*)>("SDL_GL_SwapWindow");
    // Counted before the real swap, and counted even while not recording. Calls made after a
    // frame's second flash therefore carry Presented 2.
    Swaps_In_Frame++;
    real(window);
}

void LogCalls(std::vector<LoggedCall>* log, CallKinds kinds, int frame)
{
    Log = log;
    Log_Kinds = kinds;
    Log_Frame = frame;
    Swaps_In_Frame = 0;
}

void StopCallLog()
{
    Log = nullptr;
    Log_Kinds = 0;
    // Swaps_In_Frame and Last_Style are left as they are.
    Log_Frame = -1;
}

int QuadricStyle() { return Last_Style; }

::testing::AssertionResult SameAlpha(float alpha, float value)
{
    // Both sides are clamped first, so an alpha of -0.5 recorded against a value of 0 passes.
    if (std::abs(std::clamp(alpha, 0.0f, 1.0f) - std::clamp(value, 0.0f, 1.0f)) <= 1e-6f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "alpha " << alpha << ", drawn with " << value;
}

size_t LoggedPlay::Index(uint32_t t) const
{
    for (size_t k = 0; k < Times.size(); k++)
        if (Times[k] == t) return k;
    // A missing time adds a non-fatal failure and falls back to frame 0.
    ADD_FAILURE() << "no frame at " << t;
    return 0;
}

std::vector<const LoggedCall*> LoggedPlay::CallsOf(size_t k, CallKinds kinds) const
{
    // A binary search for the first call of frame k, valid only while Calls are ordered by Frame.
    // The loop below then walks forward and stops at the first call of another frame.
    auto from = std::partition_point(Calls.begin(), Calls.end(),
                                     [k](const LoggedCall& c) { return c.Frame < int(k); });
    std::vector<const LoggedCall*> r;
    for (auto c = from; c != Calls.end() && c->Frame == int(k); ++c)
        if (Includes(kinds, c->Kind)) r.push_back(&*c);
    return r;
}

void LoggedPlay::SavePictures(const std::string& prefix) const
{
    // Time 65801 with its third presentation is saved as prefix-65801-2.
    for (size_t k = 0; k < Times.size(); k++)
        for (size_t p = 0; p < Play.Shows[k].size(); p++)
            SavePicture(Play.Shows[k][p].Picture,
                        prefix + "-" + std::to_string(Times[k]) + "-" + std::to_string(p));
}

LoggedPlay PlayLogged(const std::vector<uint32_t>& times, CallKinds kinds,
                      const std::function<bool(int, uint32_t)>& keepPixels,
                      const std::function<void(int, uint32_t)>& before)
{
    LoggedPlay run;
    run.Times = times;
    run.Play = PlayFrames(times, keepPixels, [&](int frame, uint32_t t) {
        // Set again as each frame starts, before the caller's hook, so the hook's own calls are
        // stamped with this frame.
        LogCalls(&run.Calls, kinds, frame);
        if (before) before(frame, t);
    });
    // Log points into the local run. Clearing it before the return keeps later GL calls from
    // writing there.
    StopCallLog();
    return run;
}
