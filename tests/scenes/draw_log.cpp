// draw_log.cpp -- see draw_log.h.
#include "draw_log.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// Points at the caller's vector (run.Log in PlayLogged). LogDraws sets it and StopDrawLog clears
// it, so the replacements below record nothing outside a play.
std::vector<Drawn>* Log = nullptr; // recording while not null
// Stamped into every entry as Drawn::Frame; -1 while not recording.
int Log_Frame = -1;

// The drawing state of the moment; no glGetError, so the frames' own errors stay for the
// probes to see.
Drawn Take(bool text, GLenum mode)
{
    Drawn d;
    d.Frame = Log_Frame;
    d.Text = text;
    d.Mode = mode;
    GLint v = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &v);
    d.Bound = unsigned(v);
    d.Texture2D = glIsEnabled(GL_TEXTURE_2D);
    d.Blend = glIsEnabled(GL_BLEND);
    glGetIntegerv(GL_BLEND_SRC, &v);
    d.BlendSrc = v;
    glGetIntegerv(GL_BLEND_DST, &v);
    d.BlendDst = v;
    glGetFloatv(GL_CURRENT_COLOR, d.Colour);
    glGetDoublev(GL_MODELVIEW_MATRIX, d.ModelView);
    return d;
}

template <typename F> F Next(const char* name)
{
    void* p = dlsym(RTLD_NEXT, name);
    if (!p) std::abort();
    return reinterpret_cast<F>(p);
}

} // namespace

extern "C" void glBegin(GLenum mode)
{
    using Fn = void (*)(GLenum);
    static Fn real = Next<Fn>("glBegin");
    // Take runs before the real glBegin because GL rejects state queries between glBegin and
    // glEnd, so the snapshot could not be read after it.
    if (Log) Log->push_back(Take(false, mode));
    real(mode);
}

extern "C" void glCallLists(GLsizei n, GLenum type, const GLvoid* lists)
{
    using Fn = void (*)(GLsizei, GLenum, const GLvoid*);
    static Fn real = Next<Fn>("glCallLists");
    if (Log) {
        Drawn d = Take(true, 0);
        // Only byte offsets are kept as text: glCallLists(3, GL_UNSIGNED_BYTE, "ABC") gives Bytes
        // "ABC". Other types, or n <= 0, still record the entry but leave Bytes empty.
        if (type == GL_UNSIGNED_BYTE && n > 0)
            d.Bytes.assign(static_cast<const char*>(lists), size_t(n));
        Log->push_back(d);
    }
    real(n, type, lists);
}

void LogDraws(std::vector<Drawn>* log, int frame)
{
    Log = log;
    Log_Frame = frame;
}

void StopDrawLog()
{
    Log = nullptr;
    Log_Frame = -1;
}

std::vector<const Drawn*> DrawsOf(const std::vector<Drawn>& log, int frame)
{
    // The scan is linear. The pointers go into log and stay valid only while log is not resized.
    std::vector<const Drawn*> r;
    for (const Drawn& d : log)
        if (d.Frame == frame) r.push_back(&d);
    return r;
}

::testing::AssertionResult SameAlpha(float alpha, float value)
{
    if (std::abs(std::clamp(alpha, 0.0f, 1.0f) - std::clamp(value, 0.0f, 1.0f)) <= 1e-6f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "alpha " << alpha << ", drawn with " << value;
}

size_t LoggedPlay::Index(uint32_t t) const
{
    for (size_t k = 0; k < Times.size(); k++)
        if (Times[k] == t) return k;
    // An unknown time adds a non-fatal failure and returns 0, so the test goes on reading frame 0.
    ADD_FAILURE() << "no frame at " << t;
    return 0;
}

LoggedPlay PlayLogged(const std::vector<uint32_t>& times,
                      const std::function<bool(int, uint32_t)>& keepPixels,
                      const std::function<void(int, uint32_t)>& before)
{
    LoggedPlay run;
    run.Times = times;
    // At each frame's start the log is restamped with that frame's number before the caller's hook
    // runs, so the hook's own GL calls are recorded under the same frame.
    run.Play = PlayFrames(times, keepPixels, [&](int frame, uint32_t t) {
        LogDraws(&run.Log, frame);
        if (before) before(frame, t);
    });
    // Log points into run, which is a local. Clearing it before the return keeps later GL calls
    // from writing through that pointer.
    StopDrawLog();
    return run;
}
